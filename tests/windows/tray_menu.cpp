// Works Pelnor's tray as a user would, for the Windows tests:
//   tray_menu check            exit 0 when the shell holds Pelnor's tray icon
//   tray_menu <command>        chooses a menu item: show, send, settings,
//                              start-at-login, quit
// Exit 1 when no Pelnor tray runs, 2 on bad arguments.

#include "tray_commands.hpp"

#include <windows.h>

#include <shellapi.h>

#include <string_view>

int wmain(int argc, wchar_t** argv) {
    using namespace pelnor::tray;
    if (argc != 2) return 2;
    const HWND tray = ::FindWindowW(trayWindowClass, nullptr);
    if (!tray) return 1;
    const std::wstring_view what = argv[1];
    if (what == L"check") {
        // Changing nothing succeeds only for an icon the shell holds.
        NOTIFYICONDATAW data{.cbSize = sizeof(NOTIFYICONDATAW), .hWnd = tray, .uID = iconId, .uFlags = NIF_STATE};
        return ::Shell_NotifyIconW(NIM_MODIFY, &data) ? 0 : 1;
    }
    struct Item {
        std::wstring_view name;
        Command command;
    };
    constexpr Item items[] = {{L"show", showPelnor},
                              {L"send", sendFromBrowser},
                              {L"settings", settings},
                              {L"start-at-login", startAtLogin},
                              {L"quit", quit}};
    for (const Item& item : items)
        if (what == item.name) return ::PostMessageW(tray, WM_COMMAND, item.command, 0) ? 0 : 1;
    return 2;
}
