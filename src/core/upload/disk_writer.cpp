#include "upload/disk_writer.hpp"

#if __has_include(<sys/mman.h>)
#include <sys/mman.h>
#endif

#include <algorithm>
#include <chrono>
#include <cstring>
#include <stdexcept>

namespace pelnor {
namespace {

constexpr std::size_t blockAlignment = 2 * 1024 * 1024;

template <class OnDisk, class Work>
awaitable<void> runJob(std::shared_ptr<OnDisk> onDisk, Work work) {
    work(*onDisk);
    co_return;
}

}  // namespace

DiskWriter::OnDisk::OnDisk(const std::filesystem::path& directory, std::size_t bufferSize)
    : file(directory), buffers(std::make_unique_for_overwrite<char[]>(2 * bufferSize)), bufferSize(bufferSize) {
    // Aligned to a huge page, which suits any direct granule, and backed by
    // huge pages where the system has them: each direct write pins its
    // buffer's pages, and with 4 KiB pages that was a tenth of the CPU time.
    constexpr std::size_t size = blockCount * blockSize;
    blocks = {static_cast<char*>(::operator new[](size, std::align_val_t(blockAlignment))),
              AlignedDelete{blockAlignment}};
#ifdef MADV_HUGEPAGE
    ::madvise(blocks.get(), size, MADV_HUGEPAGE);
#endif
}

DiskWriter::InFlight::InFlight(net::io_context::executor_type loop) : wake(loop) {
    wake.expires_at(net::steady_timer::time_point::max());
}

DiskWriter::DiskWriter(net::io_context::executor_type loop, net::thread_pool& disk,
                       const std::filesystem::path& directory, std::size_t bufferSize, std::int64_t maxSize)
    : m_loop(loop),
      m_disk(disk.get_executor()),
      m_onDisk(std::make_shared<OnDisk>(directory, bufferSize)),
      m_inFlight(std::make_shared<InFlight>(loop)) {
    static_assert(blockSize % (1024 * 1024) == 0, "a multiple of every direct granule");
    // Room set aside lets the blocks be written side by side; a file that
    // fits in the blocks gains nothing from it and pays for its bookkeeping.
    if (maxSize > static_cast<std::int64_t>(blockCount * blockSize)) m_onDisk->file.reserve(maxSize);
}

std::span<char> DiskWriter::buffer(int which) {
    return {m_onDisk->buffers.get() + which * m_onDisk->bufferSize, m_onDisk->bufferSize};
}

void DiskWriter::queue(std::span<const char> bytes) {
    // Never drop bytes silently: a second piece would overwrite the first.
    if (!m_queued.empty()) throw std::logic_error("upload: a piece queued before the last one was written");
    m_queued = bytes;
}

template <class Work>
awaitable<void> DiskWriter::onDisk(Work work) {
    // A plain function and a named awaitable: the job's arguments live in its
    // own frame, never in a temporary of the co_await expression.
    auto job = runJob(m_onDisk, std::move(work));
    // Not cancellable: a job cannot stop halfway anyway, and a cancellation
    // (the read beside it failed) would be delivered on the disk thread after
    // the job may have ended and freed what it points to.
    co_await net::co_spawn(m_disk, std::move(job),
                           net::bind_cancellation_slot(net::cancellation_slot(), net::use_awaitable));
}

awaitable<void> DiskWriter::waitFor(std::size_t block) {
    while (m_inFlight->busy[block]) co_await m_inFlight->wake.async_wait(net::as_tuple(net::use_awaitable));
}

// The block being filled goes to a disk thread, and filling goes on in the next.
void DiskWriter::send() {
    const std::span<const char> bytes(m_onDisk->blocks.get() + m_block * blockSize, m_filled);
    auto job = runJob(m_onDisk, [offset = m_offset, bytes](OnDisk& onDisk) { onDisk.file.writeAt(offset, bytes); });
    m_inFlight->busy[m_block] = true;
    auto done = [inFlight = m_inFlight, block = m_block](std::exception_ptr) {
        inFlight->busy[block] = false;
        inFlight->wake.cancel();
    };
    net::co_spawn(m_disk, std::move(job), net::bind_executor(m_loop, std::move(done)));
    m_offset += static_cast<std::int64_t>(m_filled);
    m_filled = 0;
    m_block = (m_block + 1) % blockCount;
}

awaitable<void> DiskWriter::write() {
    std::span<const char> piece = std::exchange(m_queued, {});
    while (!piece.empty()) {
        co_await waitFor(m_block);
        const std::size_t count = std::min(piece.size(), blockSize - m_filled);
        std::memcpy(m_onDisk->blocks.get() + m_block * blockSize + m_filled, piece.data(), count);
        m_filled += count;
        piece = piece.subspan(count);
        if (m_filled == blockSize) send();
    }
}

awaitable<void> DiskWriter::settle() {
    for (std::size_t block = 0; block < blockCount; ++block) co_await waitFor(block);
}

awaitable<void> DiskWriter::commit(std::filesystem::path target) {
    co_await write();
    co_await settle();
    // The last block and the fsync in one job: one trip to a disk thread less
    // per file, which counts when an album arrives file by file.
    const std::span<const char> last(m_onDisk->blocks.get() + m_block * blockSize, m_filled);
    auto makeDurable = [target = std::move(target), offset = m_offset, last](OnDisk& onDisk) {
        onDisk.file.writeAt(offset, last);
        onDisk.file.commit(target);
    };
    co_await onDisk(std::move(makeDurable));
}

}  // namespace pelnor
