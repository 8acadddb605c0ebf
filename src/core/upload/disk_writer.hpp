#pragma once
// An upload's bytes on their way to disk without stalling the event loop.
// The loop stages the bytes of one read while a disk thread writes the batch
// before it, so the network and the disk work side by side, and a slow disk
// or the final fsync never holds up other connections. Two reused buffers
// per upload, whatever the file size.

#include "http/beast.hpp"
#include "upload/upload_file.hpp"

#include <filesystem>
#include <memory>
#include <span>
#include <vector>

namespace pelnor {

class DiskWriter {
public:
    // Creates the temporary file (see UploadFile); throws std::system_error.
    DiskWriter(net::thread_pool& disk, const std::filesystem::path& directory);

    // Adds bytes to the batch being staged.
    void stage(std::span<const char> bytes);

    // Once the staged bytes make a batch, writes them on a disk thread;
    // staging goes on when this has completed. Await it together with the
    // next read.
    awaitable<void> writeBatch();

    // Writes what is left, then makes the file durable under `target`.
    // Throws std::system_error with the first failure.
    awaitable<void> commit(std::filesystem::path target);

private:
    // What a disk job works on. The job holds it too, so that even a loop
    // torn down mid-write leaves the job valid memory; the file's temporary
    // is removed when the last holder lets go.
    struct OnDisk {
        explicit OnDisk(const std::filesystem::path& directory) : file(directory) {}
        UploadFile file;
        std::vector<char> batch;
    };

    awaitable<void> writeStaged();
    template <class Work>
    awaitable<void> onDisk(Work work);

    net::thread_pool::executor_type m_disk;
    std::shared_ptr<OnDisk> m_onDisk;
    std::vector<char> m_staged;
};

}  // namespace pelnor
