/*
 * Finds Edge through the registry's App Paths and opens the desktop page in an Edge app window, or
 * else in the default browser. Later calls find that window again among the top-level windows by
 * its title, to raise it, to test whether it is in front, to own the file chooser, or to close it.
 */
#include "app_window.hpp"

#include "browser.hpp"
#include "tray_commands.hpp"
#include "tray_icon.hpp"

#include "files/path_text.hpp"

#include <shobjidl.h>
#include <windows.h>

#include <vector>

namespace pelnor {
namespace {

constexpr wchar_t pageTitle[] = L"Pelnor";

std::optional<std::filesystem::path> appPath(HKEY root, const wchar_t* program) {
    const std::wstring key = std::wstring(L"Software\\Microsoft\\Windows\\CurrentVersion\\App Paths\\") + program;
    wchar_t value[MAX_PATH * 2];
    // RegGetValueW takes and returns the size in bytes; a value larger than the buffer fails the
    // call and reads as no entry.
    DWORD size = sizeof value;
    if (::RegGetValueW(root, key.c_str(), nullptr, RRF_RT_REG_SZ, nullptr, value, &size) != ERROR_SUCCESS)
        return std::nullopt;
    std::filesystem::path path(value);
    std::error_code error;
    // An entry whose program is gone counts as none; the error_code overload does not throw.
    if (!std::filesystem::is_regular_file(path, error)) return std::nullopt;
    return path;
}

// The visible top-level windows with the page's title, but the tray's own.
std::vector<HWND> pageWindows() {
    std::vector<HWND> found;
    ::EnumWindows(
        [](HWND window, LPARAM context) -> BOOL {
            wchar_t title[16];
            wchar_t className[64];
            // GetWindowTextW returns the length without the terminator. Only a six-character title
            // gives 6; a longer one is cut at 15 and never matches.
            if (!::IsWindowVisible(window) || ::GetWindowTextW(window, title, 16) != 6 ||
                std::wstring_view(title) != pageTitle)
                return TRUE;
            ::GetClassNameW(window, className, 64);
            // The tray's own window can carry the same title; it is told apart by its class.
            if (std::wstring_view(className) == tray::trayWindowClass) return TRUE;
            // The vector arrives through the LPARAM, since the lambda captures nothing and so
            // converts to the callback type. Returning TRUE keeps the enumeration going.
            reinterpret_cast<std::vector<HWND>*>(context)->push_back(window);
            return TRUE;
        },
        reinterpret_cast<LPARAM>(&found));
    return found;
}

HWND findPageWindow() {
    const std::vector<HWND> found = pageWindows();
    return found.empty() ? nullptr : found.front();
}

}  // namespace

std::optional<std::filesystem::path> edgeProgram() {
    if (auto path = appPath(HKEY_CURRENT_USER, L"msedge.exe")) return path;
    return appPath(HKEY_LOCAL_MACHINE, L"msedge.exe");
}

bool openAppWindow(const std::string& link) {
    // The window that Edge opens may come forward (this process has the
    // right after the user's click on the tray).
    ::AllowSetForegroundWindow(ASFW_ANY);
    if (const auto edge = edgeProgram()) {
        // Quoted so that a path or link with spaces stays one argument. CreateProcessW may write
        // into the command line, so it is given a mutable buffer.
        std::wstring command = L"\"" + edge->wstring() + L"\" --app=\"" + wide(link) + L"\"";
        STARTUPINFOW startup{.cb = sizeof(STARTUPINFOW)};
        PROCESS_INFORMATION process{};
        if (::CreateProcessW(edge->c_str(), command.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup,
                             &process)) {
            ::CloseHandle(process.hThread);
            ::CloseHandle(process.hProcess);
            return true;
        }
    }
    return openInBrowser(link);
}

bool raisePageWindow() {
    const HWND window = findPageWindow();
    if (!window) return false;
    ::ShowWindow(window, ::IsIconic(window) ? SW_RESTORE : SW_SHOW);
    ::SetForegroundWindow(window);
    return true;
}

bool pageWindowInFront() {
    const HWND front = ::GetForegroundWindow();
    // Without the null test, having no foreground window and no page window would compare equal.
    return front && front == findPageWindow();
}

std::vector<std::string> chooseFilesToShare() {
    // S_FALSE (already initialized on this thread) also counts as success and is paired with
    // CoUninitialize at the end. A failure, such as another threading mode, skips that call.
    const HRESULT com = ::CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED | COINIT_DISABLE_OLE1DDE);
    std::vector<std::string> chosen;
    IFileOpenDialog* dialog = nullptr;
    if (SUCCEEDED(::CoCreateInstance(CLSID_FileOpenDialog, nullptr, CLSCTX_INPROC_SERVER, IID_PPV_ARGS(&dialog)))) {
        FILEOPENDIALOGOPTIONS options = 0;
        dialog->GetOptions(&options);
        dialog->SetOptions(options | FOS_ALLOWMULTISELECT | FOS_FILEMUSTEXIST | FOS_FORCEFILESYSTEM);
        dialog->SetTitle(L"Share with Phones");
        IShellItemArray* items = nullptr;
        // With no page window the owner is null. A cancel fails Show, which leaves the list empty.
        if (SUCCEEDED(dialog->Show(findPageWindow())) && SUCCEEDED(dialog->GetResults(&items))) {
            DWORD count = 0;
            items->GetCount(&count);
            for (DWORD i = 0; i < count; ++i) {
                IShellItem* item = nullptr;
                PWSTR path = nullptr;
                if (SUCCEEDED(items->GetItemAt(i, &item)) && SUCCEEDED(item->GetDisplayName(SIGDN_FILESYSPATH, &path)))
                    chosen.push_back(utf8Text(std::filesystem::path(path)));
                if (path) ::CoTaskMemFree(path);
                if (item) item->Release();
            }
            items->Release();
        }
        dialog->Release();
    }
    if (SUCCEEDED(com)) ::CoUninitialize();
    return chosen;
}

void closePageWindows() {
    for (const HWND window : pageWindows()) ::PostMessageW(window, WM_CLOSE, 0, 0);
}

}  // namespace pelnor
