#pragma once
// The notification-area icon and its hidden window, on the thread that
// makes it and runs its message loop (the program's main thread): the
// tooltip, the balloons, the menu (tray_commands.hpp). Other threads reach
// it through post().

#include "files/path_text.hpp"
#include "tray_commands.hpp"

#include <windows.h>

#include <functional>
#include <mutex>
#include <string>
#include <vector>

namespace pelnor {

class TrayIcon {
public:
    struct Handlers {
        std::function<void(tray::Command)> command;  // a menu item, or showPelnor for a click
        std::function<bool()> startsAtLogin;         // the menu's check mark
        std::function<void()> endingSession;         // Windows logs off or shuts down
    };

    TrayIcon(HINSTANCE instance, Handlers handlers);
    ~TrayIcon();
    TrayIcon(const TrayIcon&) = delete;
    TrayIcon& operator=(const TrayIcon&) = delete;

    // Whether the shell took the icon (it is added again when the taskbar restarts).
    bool shown() const { return m_shown; }

    // Runs the message loop until quit(); the exit code of the quit message.
    int run();
    void quit();

    // Any thread: runs `work` on the icon's thread, in order.
    void post(std::function<void()> work);

    // On the icon's thread.
    void setTooltip(const std::string& text);
    void showBalloon(const std::string& title, const std::string& text);

private:
    static LRESULT CALLBACK windowProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
    LRESULT handle(UINT message, WPARAM wParam, LPARAM lParam);
    bool add();
    void showMenu();
    void runPosted();

    HINSTANCE m_instance;
    Handlers m_handlers;
    HWND m_window = nullptr;
    HICON m_icon = nullptr;
    UINT m_taskbarCreated = 0;
    std::wstring m_tooltip = L"Pelnor";
    bool m_shown = false;
    std::mutex m_mutex;
    std::vector<std::function<void()>> m_posted;
};

// UTF-8 to the system's UTF-16, by the project's one rule (files/path_text.hpp).
inline std::wstring wide(std::string_view text) { return pathFromUtf8(text).wstring(); }

}  // namespace pelnor
