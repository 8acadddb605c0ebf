#pragma once
// An upload's bytes on their way to disk without stalling the event loop.
// The writer owns the file, the two buffers the content is read into, and a
// few large blocks laid out for the file's direct writes (see NewFile): each
// piece of content is copied once into the blocks, and each full block goes
// to a disk thread while the next ones fill, so several large writes are in
// flight and the device always has work. A slow disk or the final fsync never
// holds up other connections, and memory stays at the buffers and blocks
// whatever the file size.

#include "net/beast.hpp"
#include "upload/upload_file.hpp"

#include <array>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <span>

namespace pelnor {

class DiskWriter {
public:
    // Creates the temporary file (see UploadFile) with room for up to
    // `maxSize` bytes; throws std::system_error. `loop` runs the upload.
    DiskWriter(net::io_context::executor_type loop, net::thread_pool& disk, const std::filesystem::path& directory,
               std::size_t bufferSize, std::int64_t maxSize);

    // The two buffers (0 and 1) for the content.
    std::span<char> buffer(int which);

    // Bytes in one of the buffers to write next. One piece at a time: the
    // next may come once write() has completed.
    void queue(std::span<const char> bytes);

    // Copies the queued piece, if any, into the blocks and sends each block
    // it fills to a disk thread; waits only while the block it needs is still
    // being written. Await it together with the next read.
    awaitable<void> write();

    // Writes the queued piece and the last block, waits for every block, then
    // makes the file durable under `target`. Throws std::system_error with the
    // first failure.
    awaitable<void> commit(std::filesystem::path target);

    // Waits until no block is being written: after a failure, so that the
    // temporary file is gone (with the writer) before the answer.
    awaitable<void> settle();

    static constexpr std::size_t blockSize = 2 * 1024 * 1024;
    static constexpr std::size_t blockCount = 4;

private:
    struct AlignedDelete {
        std::size_t alignment;
        void operator()(char* memory) const { ::operator delete[](memory, std::align_val_t(alignment)); }
    };

    // What a disk job works on. The job holds it too, so that even a loop
    // torn down mid-write leaves the job valid memory; the file's temporary
    // is removed when the last holder lets go.
    struct OnDisk {
        OnDisk(const std::filesystem::path& directory, std::size_t bufferSize);
        UploadFile file;
        std::unique_ptr<char[]> buffers;
        std::size_t bufferSize;
        std::unique_ptr<char[], AlignedDelete> blocks;
    };

    // Which blocks are being written, on the loop; each job's end clears its
    // flag and wakes the waiting coroutine.
    struct InFlight {
        explicit InFlight(net::io_context::executor_type loop);
        std::array<bool, blockCount> busy{};
        net::steady_timer wake;
    };

    template <class Work>
    awaitable<void> onDisk(Work work);
    awaitable<void> waitFor(std::size_t block);
    void send();

    net::io_context::executor_type m_loop;
    net::thread_pool::executor_type m_disk;
    std::shared_ptr<OnDisk> m_onDisk;
    std::shared_ptr<InFlight> m_inFlight;
    std::span<const char> m_queued;
    std::size_t m_block = 0;    // the block being filled
    std::size_t m_filled = 0;   // and its bytes
    std::int64_t m_offset = 0;  // where it goes in the file
};

}  // namespace pelnor
