/*
 * Puts the program's icon in the Windows notification area, using a hidden window whose procedure
 * receives the icon's events, menu commands, session-end messages and the shell's TaskbarCreated
 * broadcast. The constructor registers the window class and creates the window with this object as
 * its creation parameter. It then loads the icon at the system's small-icon size and adds it;
 * windowProcedure finds the object again through GWLP_USERDATA and hands messages to handle. run()
 * pumps the thread's message loop, and post() lets other threads in by queueing work under m_mutex
 * and posting postedMessage, so runPosted drains the queue on the loop's thread.
 */
#include "tray_icon.hpp"

#include <shellapi.h>

#include <algorithm>

namespace pelnor {
namespace {

// Both ids lie in the WM_APP range, which the system leaves to the application, so they cannot
// collide with system messages reaching this window.
constexpr UINT callbackMessage = WM_APP + 1;  // the icon's events
constexpr UINT postedMessage = WM_APP + 2;    // work from post()

// Copies `text` into a fixed field, cut to fit with "…" when too long.
template <std::size_t N>
void fill(wchar_t (&field)[N], std::wstring_view text) {
    // A field of N wchar_t holds at most N - 1 characters plus the terminator, so a text of N or
    // more must be cut. Example with N = 128 and 200 characters: cut starts at 126, the ellipsis
    // makes 127 characters, and the recursive call copies them since 127 < 128.
    if (text.size() >= N) {
        std::size_t cut = N - 2;
        // Stepping back one unit when the last kept unit is a high surrogate keeps a surrogate
        // pair from being split, so the cut text never ends in half a character.
        if (IS_HIGH_SURROGATE(text[cut - 1])) --cut;
        std::wstring shortened(text.substr(0, cut));
        shortened += L'\u2026';
        // The recursion ends after one step, since the shortened text is at most N - 1 units long.
        return fill(field, shortened);
    }
    std::copy(text.begin(), text.end(), field);
    field[text.size()] = L'\0';
}

}  // namespace

TrayIcon::TrayIcon(HINSTANCE instance, Handlers handlers) : m_instance(instance), m_handlers(std::move(handlers)) {
    WNDCLASSEXW windowClass{.cbSize = sizeof(WNDCLASSEXW),
                            .lpfnWndProc = windowProcedure,
                            .hInstance = instance,
                            .lpszClassName = tray::trayWindowClass};
    ::RegisterClassExW(&windowClass);
    // A hidden top-level window (not message-only: it must hear TaskbarCreated).
    m_window = ::CreateWindowExW(0, tray::trayWindowClass, L"Pelnor", WS_OVERLAPPED, 0, 0, 0, 0, nullptr, nullptr,
                                 instance, this);
    // The same id is returned to every process that registers this name, so the shell's broadcast
    // after a taskbar restart arrives as m_taskbarCreated; 0 means registration failed, which
    // handle checks before comparing.
    m_taskbarCreated = ::RegisterWindowMessageW(L"TaskbarCreated");
    // The small icon in the size this screen's scaling asks for (16 at 100 %, 32 at 200 %).
    const UINT dpi = ::GetDpiForSystem();
    const int side = ::GetSystemMetricsForDpi(SM_CXSMICON, dpi);
    // A null result is kept as it is; the destructor then skips DestroyIcon, and the icon is added
    // without an image.
    m_icon = static_cast<HICON>(::LoadImageW(instance, MAKEINTRESOURCEW(1), IMAGE_ICON, side, side, 0));
    // The window must exist before add(), since the icon is tied to m_window and its events are
    // delivered there as callbackMessage.
    m_shown = add();
}

TrayIcon::~TrayIcon() {
    // Only hWnd and uID identify the icon for NIM_DELETE; it is removed before the window it
    // reports to is destroyed.
    NOTIFYICONDATAW data{.cbSize = sizeof(NOTIFYICONDATAW), .hWnd = m_window, .uID = tray::iconId};
    ::Shell_NotifyIconW(NIM_DELETE, &data);
    ::DestroyWindow(m_window);
    if (m_icon) ::DestroyIcon(m_icon);
}

bool TrayIcon::add() {
    NOTIFYICONDATAW data{.cbSize = sizeof(NOTIFYICONDATAW),
                         .hWnd = m_window,
                         .uID = tray::iconId,
                         .uFlags = NIF_MESSAGE | NIF_ICON | NIF_TIP | NIF_SHOWTIP,
                         .uCallbackMessage = callbackMessage,
                         .hIcon = m_icon};
    fill(data.szTip, m_tooltip);
    // On failure no version is set, and false goes to m_shown through the caller.
    if (!::Shell_NotifyIconW(NIM_ADD, &data)) return false;
    // Version 4 puts the event in LOWORD(lParam) of callbackMessage, which is what handle reads
    // for NIN_SELECT and WM_CONTEXTMENU.
    data.uVersion = NOTIFYICON_VERSION_4;
    ::Shell_NotifyIconW(NIM_SETVERSION, &data);
    return true;
}

int TrayIcon::run() {
    MSG message;
    // GetMessageW returns 0 for WM_QUIT and -1 on error; the loop stops on either, and only in the
    // WM_QUIT case does wParam hold the PostQuitMessage code.
    while (::GetMessageW(&message, nullptr, 0, 0) > 0) {
        ::TranslateMessage(&message);
        ::DispatchMessageW(&message);
    }
    return static_cast<int>(message.wParam);
}

void TrayIcon::quit() { ::PostQuitMessage(0); }

void TrayIcon::post(std::function<void()> work) {
    {
        // The lock covers only the push, and the message is posted after it is released; several
        // posts made before the loop wakes are all run by one runPosted, in order.
        const std::lock_guard lock(m_mutex);
        m_posted.push_back(std::move(work));
    }
    ::PostMessageW(m_window, postedMessage, 0, 0);
}

void TrayIcon::runPosted() {
    std::vector<std::function<void()>> work;
    {
        const std::lock_guard lock(m_mutex);
        // Swapping the whole queue out lets the work run unlocked, so a task that calls post()
        // adds to the fresh m_posted instead of deadlocking; that task runs on the next
        // postedMessage.
        work.swap(m_posted);
    }
    for (auto& one : work) one();
}

void TrayIcon::setTooltip(const std::string& text) {
    std::wstring tooltip = wide(text);
    // An unchanged tooltip makes no shell call; m_tooltip is also what add() uses when the icon is
    // added again.
    if (tooltip == m_tooltip) return;
    m_tooltip = std::move(tooltip);
    NOTIFYICONDATAW data{
        .cbSize = sizeof(NOTIFYICONDATAW), .hWnd = m_window, .uID = tray::iconId, .uFlags = NIF_TIP | NIF_SHOWTIP};
    fill(data.szTip, m_tooltip);
    ::Shell_NotifyIconW(NIM_MODIFY, &data);
}

void TrayIcon::showBalloon(const std::string& title, const std::string& text) {
    // With only NIF_INFO set, NIM_MODIFY changes the balloon and leaves the icon and tooltip as
    // they are.
    NOTIFYICONDATAW data{.cbSize = sizeof(NOTIFYICONDATAW), .hWnd = m_window, .uID = tray::iconId, .uFlags = NIF_INFO};
    fill(data.szInfoTitle, wide(title));
    fill(data.szInfo, wide(text));
    // NIIF_USER together with hBalloonIcon shows the program's own icon in the balloon instead of
    // a stock one.
    data.dwInfoFlags = NIIF_USER | NIIF_LARGE_ICON;
    data.hBalloonIcon = m_icon;
    ::Shell_NotifyIconW(NIM_MODIFY, &data);
}

void TrayIcon::showMenu() {
    const HMENU menu = ::CreatePopupMenu();
    ::AppendMenuW(menu, MF_STRING, tray::showPelnor, L"Show Pelnor");
    ::AppendMenuW(menu, MF_STRING, tray::sendFromBrowser, L"Send from a Browser");
    ::AppendMenuW(menu, MF_STRING, tray::settings, L"Settings");
    ::AppendMenuW(menu, MF_SEPARATOR, 0, nullptr);
    // The handler is optional: when startsAtLogin is empty the item stays unchecked.
    const bool starts = m_handlers.startsAtLogin && m_handlers.startsAtLogin();
    ::AppendMenuW(menu, MF_STRING | (starts ? MF_CHECKED : MF_UNCHECKED), tray::startAtLogin,
                  L"Start Pelnor When I Log In");
    ::AppendMenuW(menu, MF_SEPARATOR, 0, nullptr);
    ::AppendMenuW(menu, MF_STRING, tray::quit, L"Quit");
    ::SetMenuDefaultItem(menu, tray::showPelnor, FALSE);
    POINT at;
    ::GetCursorPos(&at);
    // The menu closes when the user clicks elsewhere only if the window is in front.
    ::SetForegroundWindow(m_window);
    ::TrackPopupMenuEx(menu, TPM_RIGHTBUTTON | (::GetSystemMetrics(SM_MENUDROPALIGNMENT) ? TPM_RIGHTALIGN : 0), at.x,
                       at.y, m_window, nullptr);
    ::PostMessageW(m_window, WM_NULL, 0, 0);
    ::DestroyMenu(menu);
}

LRESULT CALLBACK TrayIcon::windowProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    // WM_NCCREATE is the first message carrying the CreateWindowExW parameter, so this object is
    // stored in the window's user data here; messages before it find no object and go to
    // DefWindowProcW.
    if (message == WM_NCCREATE) {
        const auto* create = reinterpret_cast<const CREATESTRUCTW*>(lParam);
        ::SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(create->lpCreateParams));
    }
    auto* self = reinterpret_cast<TrayIcon*>(::GetWindowLongPtrW(window, GWLP_USERDATA));
    // The m_window check also sends messages arriving during CreateWindowExW, before m_window is
    // assigned, to the default procedure.
    if (self && self->m_window == window) return self->handle(message, wParam, lParam);
    return ::DefWindowProcW(window, message, wParam, lParam);
}

LRESULT TrayIcon::handle(UINT message, WPARAM wParam, LPARAM lParam) {
    // The id is only known at run time and cannot be a case label, so it is tested first; adding
    // again after a taskbar restart also updates shown().
    if (message == m_taskbarCreated && m_taskbarCreated != 0) {
        m_shown = add();
        return 0;
    }
    switch (message) {
    case postedMessage: runPosted(); return 0;
    case callbackMessage:
        switch (LOWORD(lParam)) {
        case NIN_SELECT:
        case NIN_KEYSELECT:
        // A left click, Enter or Space on the keyboard, or a click on the balloon all ask for the
        // main window.
        case NIN_BALLOONUSERCLICK: m_handlers.command(tray::showPelnor); break;
        case WM_CONTEXTMENU: showMenu(); break;
        }
        return 0;
    case WM_COMMAND:
        // Only ids from showPelnor through quit reach the handler; any other WM_COMMAND id is
        // dropped.
        if (const unsigned id = LOWORD(wParam); id >= tray::showPelnor && id <= tray::quit)
            m_handlers.command(static_cast<tray::Command>(id));
        return 0;
    // Returning TRUE lets the session end without being held up by this window.
    case WM_QUERYENDSESSION: return TRUE;
    case WM_ENDSESSION:
        // wParam is nonzero only when the session really ends; a cancelled end gives FALSE and
        // nothing is stopped.
        if (wParam && m_handlers.endingSession) m_handlers.endingSession();
        return 0;
    }
    return ::DefWindowProcW(m_window, message, wParam, lParam);
}

}  // namespace pelnor
