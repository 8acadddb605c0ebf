#include "upload/disk_writer.hpp"

#include <stdexcept>

namespace pelnor {
namespace {

template <class OnDisk, class Work>
awaitable<void> runJob(std::shared_ptr<OnDisk> onDisk, Work work) {
    work(*onDisk);
    co_return;
}

}  // namespace

DiskWriter::OnDisk::OnDisk(const std::filesystem::path& directory, std::size_t bufferSize)
    : file(directory), buffers(std::make_unique_for_overwrite<char[]>(2 * bufferSize)), bufferSize(bufferSize) {}

DiskWriter::DiskWriter(net::thread_pool& disk, const std::filesystem::path& directory, std::size_t bufferSize)
    : m_disk(disk.get_executor()), m_onDisk(std::make_shared<OnDisk>(directory, bufferSize)) {}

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

awaitable<void> DiskWriter::write() {
    if (m_queued.empty()) co_return;
    const std::span<const char> bytes = std::exchange(m_queued, {});
    co_await onDisk([bytes](OnDisk& onDisk) { onDisk.file.write(bytes); });
}

awaitable<void> DiskWriter::commit(std::filesystem::path target) {
    co_await write();
    auto makeDurable = [target = std::move(target)](OnDisk& onDisk) { onDisk.file.commit(target); };
    co_await onDisk(std::move(makeDurable));
}

}  // namespace pelnor
