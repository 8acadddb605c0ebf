#pragma once
// The tray menu's commands, as WM_COMMAND identifiers of the tray's window
// (class trayWindowClass). The tests send them as a click would.

namespace pelnor::tray {

inline constexpr wchar_t trayWindowClass[] = L"PelnorTray";
inline constexpr unsigned iconId = 1;

enum Command : unsigned {
    showPelnor = 100,
    sendFromBrowser = 101,
    settings = 102,
    startAtLogin = 103,
    quit = 104,
};

}  // namespace pelnor::tray
