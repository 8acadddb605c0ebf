/*
 * Opens links and files, shows a file selected in Explorer, and offers the Open With choice on
 * Windows, each through ShellExecuteW with UTF-8 text widened to UTF-16.
 */
#include "desktop/desktop_opener.hpp"

#include <windows.h>

#include <shellapi.h>

namespace pelnor {
namespace {

std::wstring wide(const std::string& text) {
    // The first call only measures the UTF-16 length; the second fills a buffer of exactly that
    // size, and a length of 0 gives an empty result.
    const int length = ::MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), nullptr, 0);
    std::wstring result(static_cast<std::size_t>(length), L'\0');
    ::MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), result.data(), length);
    return result;
}

bool shellOpen(const wchar_t* file, const wchar_t* parameters, const wchar_t* verb = L"open") {
    const HINSTANCE result = ::ShellExecuteW(nullptr, verb, file, parameters, nullptr, SW_SHOWNORMAL);
    // ShellExecuteW reports success as a value above 32; lower values are error codes.
    return reinterpret_cast<INT_PTR>(result) > 32;
}

}  // namespace

bool openOnDesktop(const std::string& address) { return shellOpen(wide(address).c_str(), nullptr); }

bool openOnDesktop(const std::filesystem::path& file) { return shellOpen(file.wstring().c_str(), nullptr); }

bool revealOnDesktop(const std::filesystem::path& file) {
    // Explorer's /select switch opens the folder with the file selected; the quotes keep a path
    // with spaces whole.
    const std::wstring select = L"/select,\"" + file.wstring() + L"\"";
    return shellOpen(L"explorer.exe", select.c_str());
}

bool shareOnDesktop(const std::filesystem::path& file) { return shellOpen(file.wstring().c_str(), nullptr, L"openas"); }

}  // namespace pelnor
