#include "instance_lock.hpp"

#include <windows.h>

#include <cstdlib>
#include <string>
#include <system_error>

namespace pelnor {
namespace {

// The lock covers one byte far past the process id, so a second launch can
// still read the id (Windows locks are mandatory on the bytes they cover).
constexpr DWORD lockOffset = 1u << 30;

}  // namespace

std::filesystem::path instanceDirectory() {
    std::filesystem::path directory;
    if (const wchar_t* local = _wgetenv(L"LOCALAPPDATA"); local && *local) {
        directory = std::filesystem::path(local) / "Pelnor";
    } else {
        directory = std::filesystem::temp_directory_path() / "Pelnor";
    }
    std::error_code ignored;
    std::filesystem::create_directories(directory, ignored);
    return directory;
}

InstanceLock::InstanceLock(const std::filesystem::path& directory) {
    const HANDLE file = ::CreateFileW((directory / "instance.lock").c_str(), GENERIC_READ | GENERIC_WRITE,
                                      FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_ALWAYS,
                                      FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        m_acquired = true;  // no place for a lock: run rather than refuse
        return;
    }
    m_handle = reinterpret_cast<std::intptr_t>(file);
    OVERLAPPED at{};
    at.Offset = lockOffset;
    if (::LockFileEx(file, LOCKFILE_EXCLUSIVE_LOCK | LOCKFILE_FAIL_IMMEDIATELY, 0, 1, 0, &at)) {
        m_acquired = true;
        const std::string pid = std::to_string(::GetCurrentProcessId()) + "\n";
        DWORD written = 0;
        ::SetFilePointer(file, 0, nullptr, FILE_BEGIN);
        ::SetEndOfFile(file);
        (void)::WriteFile(file, pid.data(), static_cast<DWORD>(pid.size()), &written, nullptr);
        return;
    }
    char text[32] = {};
    DWORD read = 0;
    if (::ReadFile(file, text, sizeof text - 1, &read, nullptr) && read > 0) m_holder = std::atol(text);
}

InstanceLock::~InstanceLock() {
    if (m_handle != -1) ::CloseHandle(reinterpret_cast<HANDLE>(m_handle));
}

}  // namespace pelnor
