#pragma once
// An upload's bytes on their way to disk without stalling the event loop.
// The writer owns the file and a few large blocks (granted by the uploads'
// BlockPool: six when it is free, as few as two under contention) laid out for the file's
// direct writes (see NewFile), which the content is read into (see
// PartContent): each full block goes to a disk thread at once, and reading
// goes on in the next, so several large writes are in flight and the device
// always has work, and no byte is copied on the way. A slow disk or the final
// fsync never holds up other connections, and memory stays at the blocks
// whatever the file size.

#include "net/beast.hpp"
#include "upload/upload_file.hpp"

#include <array>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <span>

namespace pelnor {

class DiskWriter {
public:
    // Creates the temporary file (see UploadFile), which holds at most
    // `maxSize` bytes; throws std::system_error. `loop` runs the upload.
    // Room on the disk is set aside as the bytes arrive (see reserveAhead):
    // an announced size holds nothing.
    // `blocks`: how many blocks it reads into, fewestBlocks to mostBlocks.
    DiskWriter(net::io_context::executor_type loop, net::thread_pool& disk, const std::filesystem::path& directory,
               std::int64_t maxSize, std::size_t blocks = mostBlocks);
    // The same for a file opened already, whose first `offset` bytes are
    // there: the pieces go after them, and `maxSize` counts them too.
    DiskWriter(net::io_context::executor_type loop, net::thread_pool& disk, UploadFile file, std::int64_t offset,
               const std::filesystem::path& directory, std::int64_t maxSize, std::size_t blocks);

    // The blocks, for the content to be read into.
    std::span<const std::span<char>> blocks() const { return std::span(m_blocks).first(m_blockCount); }

    // The next piece of the file, in one of the blocks: a whole block goes to
    // a disk thread at once; a shorter one is the file's last and waits for
    // commit(). Every piece but the last is a whole block.
    void take(std::span<const char> piece);

    // Waits while the block that holds `space` is being written.
    awaitable<void> writable(std::span<const char> space);

    // Writes the last piece, waits for every block, then makes the file
    // durable under `target` or the name UploadFile::commit chooses instead;
    // returns where it is. Throws std::system_error with the first failure.
    awaitable<std::filesystem::path> commit(std::filesystem::path target);

    // Writes the last piece, waits for every block, then makes the file
    // durable where it is and runs `after` with the file's end on the disk
    // thread; returns that end. Throws std::system_error with the first
    // failure (`after` does not run then).
    awaitable<std::int64_t> keep(std::function<void(std::int64_t)> after);

    // Waits for every block handed over (none may be the last piece yet),
    // makes them durable and runs `after` with their end on the disk thread;
    // returns that end. The file stays open for the next blocks. Throws
    // std::system_error with the first failure.
    awaitable<std::int64_t> checkpoint(std::function<void(std::int64_t)> after);

    // Waits until no block is being written: after a failure, so that the
    // temporary file is gone (with the writer) before the answer.
    awaitable<void> settle();

    static constexpr std::size_t blockSize = 2 * 1024 * 1024;
    // Alone, an upload has up to five large writes in flight while reading
    // goes on in the sixth (with four, the device's queue ran dry); the
    // content needs two at least.
    static constexpr std::size_t mostBlocks = 6;
    static constexpr std::size_t fewestBlocks = 2;
    // How far room is set aside beyond the bytes handed over.
    static constexpr std::int64_t reserveStep = 64 * 1024 * 1024;

private:
    struct AlignedDelete {
        std::size_t alignment;
        void operator()(char* memory) const { ::operator delete[](memory, std::align_val_t(alignment)); }
    };

    // What a disk job works on. The job holds it too, so that even a loop
    // torn down mid-write leaves the job valid memory; the file's temporary
    // is removed when the last holder lets go.
    struct OnDisk {
        OnDisk(UploadFile file, std::size_t count);
        UploadFile file;
        std::unique_ptr<char[], AlignedDelete> blocks;
    };

    // Which blocks are being written, on the loop; each job's end clears its
    // flag and wakes the waiting coroutine.
    struct InFlight {
        explicit InFlight(net::io_context::executor_type loop);
        std::array<bool, mostBlocks> busy{};
        net::steady_timer wake;
    };

    void reserveAhead(std::int64_t end);
    template <class Work>
    awaitable<void> onDisk(Work work);
    awaitable<void> waitFor(std::size_t block);

    net::io_context::executor_type m_loop;
    net::thread_pool::executor_type m_disk;
    std::shared_ptr<OnDisk> m_onDisk;
    std::shared_ptr<InFlight> m_inFlight;
    std::array<std::span<char>, mostBlocks> m_blocks;
    std::size_t m_blockCount;
    std::filesystem::path m_directory;
    std::int64_t m_maxSize;
    std::int64_t m_offset = 0;  // where the next piece goes in the file
    std::int64_t m_reserved = 0;
    bool m_reserving;  // until a step is refused: room is only ever set aside ahead of the bytes
    std::span<const char> m_last;
};

}  // namespace pelnor
