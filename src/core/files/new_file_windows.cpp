// NewFile on Windows: created with CREATE_NEW and no sharing, written through
// the system cache (no direct path), flushed with FlushFileBuffers, then
// moved onto its name with MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH,
// which returns once the move is on disk.

#include "files/new_file.hpp"

#include <windows.h>

#include <fcntl.h>
#include <io.h>

#include <algorithm>
#include <cerrno>
#include <utility>

namespace pelnor {
namespace {

// The failures callers tell apart, as the portable conditions they test;
// anything else keeps the system's code and message.
std::error_code windowsError(DWORD error) {
    switch (error) {
    case ERROR_FILE_EXISTS:
    case ERROR_ALREADY_EXISTS: return std::make_error_code(std::errc::file_exists);
    case ERROR_DISK_FULL:
    case ERROR_HANDLE_DISK_FULL: return std::make_error_code(std::errc::no_space_on_device);
    case ERROR_FILE_NOT_FOUND:
    case ERROR_PATH_NOT_FOUND: return std::make_error_code(std::errc::no_such_file_or_directory);
    case ERROR_ACCESS_DENIED: return std::make_error_code(std::errc::permission_denied);
    case ERROR_FILENAME_EXCED_RANGE: return std::make_error_code(std::errc::filename_too_long);
    case ERROR_INVALID_NAME:
    case ERROR_BAD_PATHNAME: return std::make_error_code(std::errc::invalid_argument);
    default: return {static_cast<int>(error), std::system_category()};
    }
}

[[noreturn]] void throwLastError() { throw std::system_error(windowsError(::GetLastError())); }

HANDLE handleOf(int fd) { return reinterpret_cast<HANDLE>(::_get_osfhandle(fd)); }

}  // namespace

NewFile::NewFile(std::filesystem::path path) : m_path(std::move(path)) {
    const HANDLE file =
        ::CreateFileW(m_path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) throwLastError();
    m_fd = ::_open_osfhandle(reinterpret_cast<intptr_t>(file), _O_BINARY | _O_WRONLY);
    if (m_fd < 0) {
        ::CloseHandle(file);
        ::DeleteFileW(m_path.c_str());
        throw std::system_error(errno, std::generic_category());
    }
}

NewFile::NewFile(std::filesystem::path path, std::int64_t offset)
    : m_path(std::move(path)),
      m_reserved(offset),
      m_removeWhenDropped(false),
      m_end(offset),
      m_writebackStarted(offset),
      m_writebackDone(offset) {
    const HANDLE file =
        ::CreateFileW(m_path.c_str(), GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) throwLastError();
    LARGE_INTEGER size{};
    if (!::GetFileSizeEx(file, &size) || size.QuadPart < offset) {
        ::CloseHandle(file);
        throw std::system_error(std::make_error_code(std::errc::io_error));
    }
    m_fd = ::_open_osfhandle(reinterpret_cast<intptr_t>(file), _O_BINARY | _O_WRONLY);
    if (m_fd < 0) {
        ::CloseHandle(file);
        throw std::system_error(errno, std::generic_category());
    }
    if (::_chsize_s(m_fd, offset) != 0) {
        ::_close(std::exchange(m_fd, -1));
        throw std::system_error(std::make_error_code(std::errc::io_error));
    }
}

void NewFile::openDirect() {}

NewFile::~NewFile() {
    if (m_finished) return;
    if (m_fd >= 0) ::_close(m_fd);
    if (m_removeWhenDropped) ::DeleteFileW(m_path.c_str());  // ours alone: it was created exclusively
}

bool NewFile::reserve(std::int64_t) { return false; }  // only direct writes gain from it

void NewFile::writeAt(std::int64_t offset, std::span<const char> bytes) {
    {
        const std::lock_guard lock(m_lock);
        if (m_writeError) return;
    }
    writeCached(offset, bytes);
}

void NewFile::writeCached(std::int64_t offset, std::span<const char> bytes) {
    const HANDLE file = handleOf(m_fd);
    while (!bytes.empty()) {
        // A positioned write: the offset in the OVERLAPPED, so writers of
        // separate ranges never share a file position.
        OVERLAPPED at{};
        at.Offset = static_cast<DWORD>(offset);
        at.OffsetHigh = static_cast<DWORD>(static_cast<std::uint64_t>(offset) >> 32);
        const DWORD length = static_cast<DWORD>(std::min<std::size_t>(bytes.size(), 1u << 30));
        DWORD written = 0;
        if (!::WriteFile(file, bytes.data(), length, &written, &at)) return fail(windowsError(::GetLastError()));
        bytes = bytes.subspan(written);
        offset += written;
    }
    const std::lock_guard lock(m_lock);
    m_end = std::max(m_end, offset);
}

void syncDirectory(const std::filesystem::path&) {}

void NewFile::sync() {
    if (m_writeError) throw std::system_error(m_writeError);
    if (!::FlushFileBuffers(handleOf(m_fd))) throwLastError();
}

void NewFile::finish(const std::optional<std::filesystem::path>& target) {
    if (m_writeError) throw std::system_error(m_writeError);
    if (m_fd >= 0) {
        if (!::FlushFileBuffers(handleOf(m_fd))) throwLastError();
        if (::_close(std::exchange(m_fd, -1)) != 0) throw std::system_error(errno, std::generic_category());
    }
    if (target) {
        // Without MOVEFILE_REPLACE_EXISTING: a file of that name is never replaced.
        if (!::MoveFileExW(m_path.c_str(), target->c_str(), MOVEFILE_WRITE_THROUGH)) {
            const DWORD error = ::GetLastError();
            if (error == ERROR_ALREADY_EXISTS || error == ERROR_FILE_EXISTS)
                throw std::system_error(std::make_error_code(std::errc::file_exists));
            throwLastError();
        }
        m_path = *target;
    }
    m_finished = true;
}

}  // namespace pelnor
