/*
 * Reads and writes the user's Run entry for Pelnor, and starts this program again; both use the
 * full path of the running executable.
 */
#include "start_at_login.hpp"

#include <windows.h>

#include <string>

namespace pelnor {
namespace {

constexpr wchar_t runKey[] = L"Software\\Microsoft\\Windows\\CurrentVersion\\Run";
constexpr wchar_t valueName[] = L"Pelnor";

std::wstring thisProgram() {
    std::wstring path(MAX_PATH, L'\0');
    for (;;) {
        const DWORD length = ::GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size()));
        // A path that fills the buffer comes back truncated, with the buffer's length, so a
        // shorter result is whole. Otherwise the buffer doubles, from 260 to 520 and on.
        if (length < path.size()) return path.substr(0, length);
        path.resize(path.size() * 2);
    }
}

}  // namespace

bool startsAtLogin() {
    // Null data pointers only test that a string value exists.
    return ::RegGetValueW(HKEY_CURRENT_USER, runKey, valueName, RRF_RT_REG_SZ, nullptr, nullptr, nullptr) ==
           ERROR_SUCCESS;
}

bool setStartAtLogin(bool on) {
    if (!on) {
        const LSTATUS status = ::RegDeleteKeyValueW(HKEY_CURRENT_USER, runKey, valueName);
        // A value that is already missing counts as removed.
        return status == ERROR_SUCCESS || status == ERROR_FILE_NOT_FOUND;
    }
    const std::wstring command = L"\"" + thisProgram() + L"\" --hidden";
    // The size is in bytes and includes the terminating null.
    return ::RegSetKeyValueW(HKEY_CURRENT_USER, runKey, valueName, REG_SZ, command.c_str(),
                             static_cast<DWORD>((command.size() + 1) * sizeof(wchar_t))) == ERROR_SUCCESS;
}

bool startAgain() {
    const std::wstring program = thisProgram();
    // There is no --hidden here, so the new run shows its window.
    std::wstring command = L"\"" + program + L"\"";
    STARTUPINFOW startup{.cb = sizeof(STARTUPINFOW)};
    PROCESS_INFORMATION process{};
    if (!::CreateProcessW(program.c_str(), command.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup,
                          &process))
        return false;
    ::AllowSetForegroundWindow(process.dwProcessId);  // its window may come forward, as this one could
    ::CloseHandle(process.hThread);
    ::CloseHandle(process.hProcess);
    return true;
}

}  // namespace pelnor
