#pragma once
// An upload's bytes on their way to disk without stalling the event loop.
// The writer owns the file and the two buffers the content is read into: while
// the network fills one, a disk thread writes the other, and a slow disk or
// the final fsync never holds up other connections. Memory stays at the two
// buffers whatever the file size, and no byte is copied on the way.

#include "net/beast.hpp"
#include "upload/upload_file.hpp"

#include <filesystem>
#include <memory>
#include <span>

namespace pelnor {

class DiskWriter {
public:
    // Creates the temporary file (see UploadFile); throws std::system_error.
    DiskWriter(net::thread_pool& disk, const std::filesystem::path& directory, std::size_t bufferSize);

    // The two buffers (0 and 1) for the content.
    std::span<char> buffer(int which);

    // Bytes in one of the buffers to write next. One piece at a time: the
    // next may come once write() has completed.
    void queue(std::span<const char> bytes);

    // Writes the queued piece, if any, on a disk thread. Await it together
    // with the next read.
    awaitable<void> write();

    // Writes the queued piece, then makes the file durable under `target`.
    // Throws std::system_error with the first failure.
    awaitable<void> commit(std::filesystem::path target);

private:
    // What a disk job works on. The job holds it too, so that even a loop
    // torn down mid-write leaves the job valid memory; the file's temporary
    // is removed when the last holder lets go.
    struct OnDisk {
        OnDisk(const std::filesystem::path& directory, std::size_t bufferSize);
        UploadFile file;
        std::unique_ptr<char[]> buffers;
        std::size_t bufferSize;
    };

    template <class Work>
    awaitable<void> onDisk(Work work);

    net::thread_pool::executor_type m_disk;
    std::shared_ptr<OnDisk> m_onDisk;
    std::span<const char> m_queued;
};

}  // namespace pelnor
