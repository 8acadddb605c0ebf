#include "upload/disk_writer.hpp"

#if __has_include(<sys/mman.h>)
#include <sys/mman.h>
#endif

#include <algorithm>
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

DiskWriter::OnDisk::OnDisk(UploadFile file, std::size_t count) : file(std::move(file)) {
    // Aligned to a huge page, which suits any direct granule, and backed by
    // huge pages where the system has them: each direct write pins its
    // buffer's pages, and with 4 KiB pages that was a tenth of the CPU time.
    const std::size_t size = count * blockSize;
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
                       const std::filesystem::path& directory, std::int64_t maxSize, std::size_t blocks)
    : DiskWriter(loop, disk, UploadFile(directory), 0, directory, maxSize, blocks) {}

DiskWriter::DiskWriter(net::io_context::executor_type loop, net::thread_pool& disk, UploadFile file,
                       std::int64_t offset, const std::filesystem::path& directory, std::int64_t maxSize,
                       std::size_t blocks)
    : m_loop(loop),
      m_disk(disk.get_executor()),
      m_onDisk(std::make_shared<OnDisk>(std::move(file), std::clamp(blocks, fewestBlocks, mostBlocks))),
      m_inFlight(std::make_shared<InFlight>(loop)),
      m_blockCount(std::clamp(blocks, fewestBlocks, mostBlocks)),
      m_directory(directory),
      m_maxSize(maxSize),
      m_offset(offset),
      m_reserved(offset),
      // Room set aside lets the blocks be written side by side; a file that
      // fits in the blocks gains nothing from it and pays for its bookkeeping.
      m_reserving(maxSize - offset > static_cast<std::int64_t>(mostBlocks * blockSize)) {
    static_assert(blockSize % (1024 * 1024) == 0, "a multiple of every direct granule");
    for (std::size_t block = 0; block < m_blockCount; ++block)
        m_blocks[block] = {m_onDisk->blocks.get() + block * blockSize, blockSize};
}

// Room up to a step beyond `end`, topped up when the bytes come within half
// a step of its end, and never so much that less than a margin of the file
// system stays free. A step refused ends the reserving: the bytes then go
// where they may (and room is never set aside behind them).
void DiskWriter::reserveAhead(std::int64_t end) {
    if (!m_reserving || end + reserveStep / 2 <= m_reserved) return;
    const std::int64_t target = std::min(m_maxSize, end + reserveStep);
    m_reserving =
        target > m_reserved && leavesFreeMargin(m_directory, target - m_reserved) && m_onDisk->file.reserve(target);
    if (m_reserving) m_reserved = target;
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

void DiskWriter::take(std::span<const char> piece) {
    // Never drop bytes silently: nothing may follow the last piece.
    if (!m_last.empty()) throw std::logic_error("upload: a piece after the last one");
    if (piece.size() < blockSize) {
        m_last = piece;
        return;
    }
    const auto block = static_cast<std::size_t>(piece.data() - m_onDisk->blocks.get()) / blockSize;
    reserveAhead(m_offset + static_cast<std::int64_t>(piece.size()));
    auto job = runJob(m_onDisk, [offset = m_offset, piece](OnDisk& onDisk) { onDisk.file.writeAt(offset, piece); });
    m_inFlight->busy[block] = true;
    auto done = [inFlight = m_inFlight, block](std::exception_ptr) {
        inFlight->busy[block] = false;
        inFlight->wake.cancel();
    };
    net::co_spawn(m_disk, std::move(job), net::bind_executor(m_loop, std::move(done)));
    m_offset += static_cast<std::int64_t>(piece.size());
}

awaitable<void> DiskWriter::writable(std::span<const char> space) {
    co_await waitFor(static_cast<std::size_t>(space.data() - m_onDisk->blocks.get()) / blockSize);
}

awaitable<void> DiskWriter::settle() {
    for (std::size_t block = 0; block < m_blockCount; ++block) co_await waitFor(block);
}

awaitable<std::filesystem::path> DiskWriter::commit(std::filesystem::path target) {
    co_await settle();
    // The last piece and the fsync in one job: one trip to a disk thread less
    // per file, which counts when an album arrives file by file.
    auto placed = std::make_shared<std::filesystem::path>();
    auto makeDurable = [target = std::move(target), offset = m_offset, last = m_last, placed](OnDisk& onDisk) {
        onDisk.file.writeAt(offset, last);
        *placed = onDisk.file.commit(target);
    };
    co_await onDisk(std::move(makeDurable));
    co_return *placed;
}

awaitable<std::int64_t> DiskWriter::checkpoint(std::function<void(std::int64_t)> after) {
    co_await settle();
    auto makeDurable = [end = m_offset, after = std::move(after)](OnDisk& onDisk) {
        onDisk.file.sync();
        after(end);
    };
    co_await onDisk(std::move(makeDurable));
    co_return m_offset;
}

awaitable<std::int64_t> DiskWriter::keep(std::function<void(std::int64_t)> after) {
    co_await settle();
    const std::int64_t end = m_offset + static_cast<std::int64_t>(m_last.size());
    auto makeDurable = [offset = m_offset, last = m_last, end, after = std::move(after)](OnDisk& onDisk) {
        onDisk.file.writeAt(offset, last);
        onDisk.file.keep();
        after(end);
    };
    co_await onDisk(std::move(makeDurable));
    co_return end;
}

}  // namespace pelnor
