#include "upload/upload_file.hpp"

#include <fcntl.h>
#include <unistd.h>
#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <random>
#include <string>

namespace pelnor {
namespace {

constexpr std::string_view temporaryPrefix = ".pelnor-upload-";
constexpr std::string_view temporarySuffix = ".part";

// Writeback is started for every window of this size as it fills, and the
// window before it is waited for, so that the final fsync finds little left
// to do and the disk works while the body is still arriving.
constexpr std::int64_t writebackWindow = 8 * 1024 * 1024;

[[noreturn]] void throwErrno() { throw std::system_error(errno, std::generic_category()); }

std::string randomName() {
    static std::mt19937_64 generator{std::random_device{}()};
    char digits[17];
    std::snprintf(digits, sizeof digits, "%016llx", static_cast<unsigned long long>(generator()));
    return std::string(temporaryPrefix) + digits + std::string(temporarySuffix);
}

}  // namespace

UploadFile::UploadFile(const std::filesystem::path& directory) : m_directory(directory) {
    for (int attempt = 0; attempt < 16 && m_fd < 0; ++attempt) {
        m_temporary = directory / randomName();
        m_fd = ::open(m_temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (m_fd < 0 && errno != EEXIST) throwErrno();
    }
    if (m_fd < 0) throwErrno();
}

UploadFile::~UploadFile() {
    if (m_committed) return;
    if (m_fd >= 0) ::close(m_fd);
    ::unlink(m_temporary.c_str());
}

void UploadFile::write(std::span<const char> bytes) {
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

void UploadFile::startWriteback() {
#ifdef __linux__
    const std::int64_t start = m_writebackStarted;
    const std::int64_t length = m_written - start;
    ::sync_file_range(m_fd, start, length, SYNC_FILE_RANGE_WRITE);
    // Waiting for the previous window keeps the dirty pages of one upload
    // bounded, so the kernel never has to flush a large backlog at once.
    if (start > 0) {
        const std::int64_t previous = std::max<std::int64_t>(0, start - writebackWindow);
        ::sync_file_range(m_fd, previous, start - previous,
                          SYNC_FILE_RANGE_WAIT_BEFORE | SYNC_FILE_RANGE_WRITE | SYNC_FILE_RANGE_WAIT_AFTER);
    }
#endif
    m_writebackStarted = m_written;
}

void UploadFile::commit(const std::filesystem::path& target) {
    if (m_writeError) throw std::system_error(m_writeError);
    if (::fsync(m_fd) != 0) throwErrno();
    const int fd = m_fd;
    m_fd = -1;
    if (::close(fd) != 0) throwErrno();
    if (::rename(m_temporary.c_str(), target.c_str()) != 0) throwErrno();
    m_committed = true;
    // The new directory entry must survive a power loss as well.
    const int directory = ::open(m_directory.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (directory >= 0) {
        ::fsync(directory);
        ::close(directory);
    }
}

bool isTemporaryUploadName(std::string_view name) {
    return name.starts_with(temporaryPrefix) && name.ends_with(temporarySuffix);
}

void removeStaleUploads(const std::filesystem::path& directory) {
    std::error_code ec;
    for (std::filesystem::directory_iterator it(directory, ec), end; !ec && it != end; it.increment(ec)) {
        const std::string name = it->path().filename().string();
        if (!isTemporaryUploadName(name)) continue;
        std::error_code ignored;
        if (it->is_regular_file(ignored)) std::filesystem::remove(it->path(), ignored);
    }
}

}  // namespace pelnor
