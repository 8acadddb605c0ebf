#include "files/new_file.hpp"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <utility>

namespace pelnor {
namespace {

// Writeback is started for every window of this size as it fills, and the
// window before it is waited for, so that the final fsync finds little left
// to do and the disk works while the bytes are still arriving.
constexpr std::int64_t writebackWindow = 8 * 1024 * 1024;

[[noreturn]] void throwErrno() { throw std::system_error(errno, std::generic_category()); }

// The directory entry of a file created or renamed in it, durable too.
void syncDirectory(const std::filesystem::path& directory) {
    const int fd = ::open(directory.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    ::fsync(fd);
    ::close(fd);
}

}  // namespace

NewFile::NewFile(std::filesystem::path path) : m_path(std::move(path)) {
    m_fd = ::open(m_path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (m_fd < 0) throwErrno();
}

NewFile::NewFile(NewFile&& other) noexcept
    : m_path(std::move(other.m_path)),
      m_fd(std::exchange(other.m_fd, -1)),
      m_writeError(other.m_writeError),
      m_written(other.m_written),
      m_writebackStarted(other.m_writebackStarted),
      m_finished(std::exchange(other.m_finished, true)) {}

NewFile::~NewFile() {
    if (m_finished) return;
    if (m_fd >= 0) ::close(m_fd);
    ::unlink(m_path.c_str());  // ours alone: it was created exclusively
}

void NewFile::write(std::span<const char> bytes) {
    if (m_writeError) return;
    while (!bytes.empty()) {
        const ssize_t n = ::write(m_fd, bytes.data(), bytes.size());
        if (n < 0) {
            if (errno == EINTR) continue;
            m_writeError = std::error_code(errno, std::generic_category());
            return;
        }
        bytes = bytes.subspan(static_cast<std::size_t>(n));
        m_written += n;
    }
    if (m_written - m_writebackStarted >= writebackWindow) startWriteback();
}

void NewFile::startWriteback() {
#ifdef __linux__
    const std::int64_t start = m_writebackStarted;
    const std::int64_t length = m_written - start;
    ::sync_file_range(m_fd, start, length, SYNC_FILE_RANGE_WRITE);
    // Waiting for the previous window keeps the dirty pages of one file
    // bounded, so the kernel never has to flush a large backlog at once.
    if (start > 0) {
        const std::int64_t previous = std::max<std::int64_t>(0, start - writebackWindow);
        ::sync_file_range(m_fd, previous, start - previous,
                          SYNC_FILE_RANGE_WAIT_BEFORE | SYNC_FILE_RANGE_WRITE | SYNC_FILE_RANGE_WAIT_AFTER);
    }
#endif
    m_writebackStarted = m_written;
}

void NewFile::finish(const std::optional<std::filesystem::path>& target) {
    if (m_writeError) throw std::system_error(m_writeError);
    if (::fsync(m_fd) != 0) throwErrno();
    if (::close(std::exchange(m_fd, -1)) != 0) throwErrno();
    if (target) {
        if (::rename(m_path.c_str(), target->c_str()) != 0) throwErrno();
        m_path = *target;
    }
    m_finished = true;
    syncDirectory(m_path.parent_path());
}

}  // namespace pelnor
