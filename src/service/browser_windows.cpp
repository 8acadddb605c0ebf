/*
 * Converts the UTF-8 address to UTF-16 and has the shell open it with its default handler.
 */
#include "browser.hpp"

#include <windows.h>

#include <shellapi.h>

namespace pelnor {

bool openInBrowser(const std::string& url) {
    // A first call without a buffer returns the UTF-16 length, which sizes the buffer for the
    // second call.
    const int length = ::MultiByteToWideChar(CP_UTF8, 0, url.data(), static_cast<int>(url.size()), nullptr, 0);
    std::wstring wide(static_cast<std::size_t>(length), L'\0');
    ::MultiByteToWideChar(CP_UTF8, 0, url.data(), static_cast<int>(url.size()), wide.data(), length);
    const HINSTANCE result = ::ShellExecuteW(nullptr, L"open", wide.c_str(), nullptr, nullptr, SW_SHOWNORMAL);
    // ShellExecuteW returns 32 or less on failure.
    return reinterpret_cast<INT_PTR>(result) > 32;
}

}  // namespace pelnor
