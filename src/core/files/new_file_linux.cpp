#include "files/new_file.hpp"

#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>
#include <sys/utsname.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <string>
#include <utility>

namespace pelnor {
namespace {

// Writeback of bytes written through the page cache is started for every
// window of this size as it fills, and the window before it is waited for
// and dropped from the cache, so that the final fsync finds little left to do,
// the disk works while the bytes are still arriving, and a large file does not
// push the user's working set out of memory.
constexpr std::int64_t writebackWindow = 8 * 1024 * 1024;

[[noreturn]] void throwErrno() { throw std::system_error(errno, std::generic_category()); }

bool isPowerOfTwo(std::uint64_t value) { return value != 0 && (value & (value - 1)) == 0; }

#ifdef __linux__
// Linux states the direct-I/O alignment of a file since 6.1; a file system
// that states none there has no true direct I/O (tmpfs accepts O_DIRECT and
// copies into its page cache all the same).
bool kernelStatesDirectAlignment() {
    utsname name{};
    if (::uname(&name) != 0) return false;
    int major = 0, minor = 0;
    if (std::sscanf(name.release, "%d.%d", &major, &minor) != 2) return false;
    return major > 6 || (major == 6 && minor >= 1);
}

// The granule of direct writes to the open file `fd`, or 0 when its bytes
// should go through the page cache: the alignment the file system states,
// else (an older kernel) its block size, a multiple of the device's logical
// block size, to be tried.
std::size_t directAlignment(int fd) {
    std::uint64_t alignment = 0;
#ifdef STATX_DIOALIGN
    struct statx status {};
    if (::statx(fd, "", AT_EMPTY_PATH, STATX_DIOALIGN, &status) == 0 && (status.stx_mask & STATX_DIOALIGN)) {
        if (status.stx_dio_offset_align == 0) return 0;
        alignment = std::max(status.stx_dio_offset_align, status.stx_dio_mem_align);
    }
#endif
    if (alignment == 0) {
        if (kernelStatesDirectAlignment()) return 0;
        struct stat status {};
        if (::fstat(fd, &status) != 0) return 0;
        alignment = static_cast<std::uint64_t>(status.st_blksize);
    }
    // Anything else would be a file system this writer knows nothing about.
    return isPowerOfTwo(alignment) && alignment <= 1024 * 1024 ? alignment : 0;
}

// A second descriptor of the same file with O_DIRECT, or -1. Through
// /proc, not the name, which someone else could have replaced meanwhile.
int openDirect(int fd) {
    const std::string self = "/proc/self/fd/" + std::to_string(fd);
    return ::open(self.c_str(), O_WRONLY | O_DIRECT | O_CLOEXEC);
}
#endif

}  // namespace

NewFile::NewFile(std::filesystem::path path) : m_path(std::move(path)) {
    m_fd = ::open(m_path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (m_fd < 0) throwErrno();
    openDirect();
}

NewFile::NewFile(std::filesystem::path path, std::int64_t offset)
    : m_path(std::move(path)),
      m_reserved(offset),
      m_removeWhenDropped(false),
      m_end(offset),
      m_writebackStarted(offset),
      m_writebackDone(offset) {
    m_fd = ::open(m_path.c_str(), O_WRONLY | O_NOFOLLOW | O_CLOEXEC);
    if (m_fd < 0) throwErrno();
    struct stat status {};
    if (::fstat(m_fd, &status) != 0 || !S_ISREG(status.st_mode) || status.st_size < offset ||
        ::ftruncate(m_fd, offset) != 0) {
        ::close(std::exchange(m_fd, -1));
        throw std::system_error(std::make_error_code(std::errc::io_error));
    }
    openDirect();
}

void NewFile::openDirect() {
#ifdef __linux__
    if (const std::size_t alignment = directAlignment(m_fd)) {
        m_directFd = pelnor::openDirect(m_fd);  // EINVAL where the file system refuses it
        if (m_directFd >= 0) m_alignment = alignment;
    }
#endif
}

NewFile::~NewFile() {
    if (m_finished) return;
    if (m_directFd >= 0) ::close(m_directFd);
    if (m_fd >= 0) ::close(m_fd);
    if (m_removeWhenDropped) ::unlink(m_path.c_str());  // ours alone: it was created exclusively
}

bool NewFile::reserve(std::int64_t size) {
#ifdef __linux__
    if (m_alignment <= 1) return false;
    if (size <= m_reserved) return true;
    if (::fallocate(m_fd, 0, 0, size) == 0) {
        m_reserved = size;
        return true;
    }
    // A failed attempt (a full disk) may have taken blocks and grown the file.
    if (::ftruncate(m_fd, m_reserved) != 0) m_reserved = size;  // then finish() cuts it to size
#endif
    return false;
}

void NewFile::writeAt(std::int64_t offset, std::span<const char> bytes) {
    {
        const std::lock_guard lock(m_lock);
        if (m_writeError) return;
    }
    const auto aligned = [this](std::uint64_t value) { return value % m_alignment == 0; };
    while (m_alignment > 1 && !m_directRefused && bytes.size() >= m_alignment &&
           aligned(static_cast<std::uint64_t>(offset)) && aligned(reinterpret_cast<std::uintptr_t>(bytes.data()))) {
        const std::size_t length = bytes.size() - bytes.size() % m_alignment;
        const ssize_t n = ::pwrite(m_directFd, bytes.data(), length, offset);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0 && errno == EINVAL) {
            m_directRefused = true;  // the file system's last word: the page cache it is
            break;
        }
        if (n < 0) return fail(std::error_code(errno, std::generic_category()));
        bytes = bytes.subspan(static_cast<std::size_t>(n));
        offset += n;
        const std::lock_guard lock(m_lock);
        m_end = std::max(m_end, offset);
    }
    if (!bytes.empty()) writeCached(offset, bytes);
}

void NewFile::writeCached(std::int64_t offset, std::span<const char> bytes) {
    while (!bytes.empty()) {
        const ssize_t n = ::pwrite(m_fd, bytes.data(), bytes.size(), offset);
        if (n < 0) {
            if (errno == EINTR) continue;
            return fail(std::error_code(errno, std::generic_category()));
        }
        bytes = bytes.subspan(static_cast<std::size_t>(n));
        offset += n;
    }
    std::int64_t start = 0, waitFrom = 0;
    {
        const std::lock_guard lock(m_lock);
        m_end = std::max(m_end, offset);
        if (m_end - m_writebackStarted < writebackWindow) return;
        start = std::exchange(m_writebackStarted, m_end);
        waitFrom = std::exchange(m_writebackDone, start);
    }
#ifdef __linux__
    ::sync_file_range(m_fd, start, offset - start, SYNC_FILE_RANGE_WRITE);
    // Waiting for the window before keeps the dirty pages of one file
    // bounded, so the kernel never has to flush a large backlog at once; once
    // written, its pages are dropped.
    if (start > waitFrom) {
        ::sync_file_range(m_fd, waitFrom, start - waitFrom,
                          SYNC_FILE_RANGE_WAIT_BEFORE | SYNC_FILE_RANGE_WRITE | SYNC_FILE_RANGE_WAIT_AFTER);
        ::posix_fadvise(m_fd, waitFrom, start - waitFrom, POSIX_FADV_DONTNEED);
    }
#endif
}

namespace {

// Renames `from` to `to` unless a file has that name (EEXIST): atomically,
// so two files can never take one name. A file system without the rename
// flag gets a hard link and the old name's removal, as atomic.
int renameWithoutReplacing(const std::filesystem::path& from, const std::filesystem::path& to) {
#ifdef RENAME_NOREPLACE
    if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) return 0;
    if (errno != EINVAL && errno != ENOSYS) return -1;
#endif
    if (::link(from.c_str(), to.c_str()) != 0) return -1;
    ::unlink(from.c_str());
    return 0;
}

}  // namespace

void syncDirectory(const std::filesystem::path& directory) {
    const int fd = ::open(directory.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    ::fsync(fd);
    ::close(fd);
}

void NewFile::sync() {
    if (m_writeError) throw std::system_error(m_writeError);
    if (::fsync(m_fd) != 0) throwErrno();
}

void NewFile::finish(const std::optional<std::filesystem::path>& target) {
    if (m_writeError) throw std::system_error(m_writeError);
    if (m_fd >= 0) {
        if (m_reserved > m_end && ::ftruncate(m_fd, m_end) != 0) throwErrno();
        if (::fsync(m_fd) != 0) throwErrno();
#ifdef __linux__
        ::posix_fadvise(m_fd, 0, 0, POSIX_FADV_DONTNEED);  // all of it is on disk now
#endif
        if (m_directFd >= 0) ::close(std::exchange(m_directFd, -1));
        if (::close(std::exchange(m_fd, -1)) != 0) throwErrno();
    }
    if (target) {
        if (renameWithoutReplacing(m_path, *target) != 0) throwErrno();
        m_path = *target;
    }
    m_finished = true;
    syncDirectory(m_path.parent_path());
}

}  // namespace pelnor
