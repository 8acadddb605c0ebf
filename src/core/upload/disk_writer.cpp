#include "upload/disk_writer.hpp"

namespace pelnor {
namespace {

// Large enough that a disk thread's wake-up is paid rarely, small enough to
// keep the network and the disk both busy.
constexpr std::size_t batchSize = 512 * 1024;
// A batch is written once it is full, so it holds at most this much more: one
// read and the few bytes held back before it. Both buffers are allocated once
// at this size and never grow in the data phase.
constexpr std::size_t batchCapacity = 2 * batchSize;

template <class OnDisk, class Work>
awaitable<void> runJob(std::shared_ptr<OnDisk> onDisk, Work work) {
    work(*onDisk);
    co_return;
}

}  // namespace

DiskWriter::DiskWriter(net::thread_pool& disk, const std::filesystem::path& directory)
    : m_disk(disk.get_executor()), m_onDisk(std::make_shared<OnDisk>(directory)) {
    m_staged.reserve(batchCapacity);
    m_onDisk->batch.reserve(batchCapacity);
}

void DiskWriter::stage(std::span<const char> bytes) { m_staged.insert(m_staged.end(), bytes.begin(), bytes.end()); }

template <class Work>
awaitable<void> DiskWriter::onDisk(Work work) {
    // A plain function and a named awaitable: the job's arguments live in its
    // own frame, never in a temporary of the co_await expression.
    auto job = runJob(m_onDisk, std::move(work));
    co_await net::co_spawn(m_disk, std::move(job), net::use_awaitable);
}

awaitable<void> DiskWriter::writeStaged() {
    if (m_staged.empty()) co_return;
    // The buffers trade places: the staged batch goes to the disk, the one
    // written last time comes back empty (keeping its capacity) for staging.
    std::swap(m_staged, m_onDisk->batch);
    m_staged.clear();
    co_await onDisk([](OnDisk& onDisk) { onDisk.file.write(onDisk.batch); });
}

awaitable<void> DiskWriter::writeBatch() {
    if (m_staged.size() >= batchSize) co_await writeStaged();
}

awaitable<void> DiskWriter::commit(std::filesystem::path target) {
    co_await writeStaged();
    auto makeDurable = [target = std::move(target)](OnDisk& onDisk) { onDisk.file.commit(target); };
    co_await onDisk(std::move(makeDurable));
}

}  // namespace pelnor
