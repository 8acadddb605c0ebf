#pragma once
// Opens and raises Pelnor's window (the desktop page, app_window.hpp) on a
// thread of its own, since a login link may wait for the service's start;
// and says once per run, when the last page has closed for a moment, that
// Pelnor keeps running in the tray.

#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <deque>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <thread>

namespace pelnor {

class Log;
class Service;

class WindowKeeper {
public:
    // `closedNote` runs on this keeper's thread the first time no page has
    // been open for `settle` after one was.
    WindowKeeper(Service& service, const Log& log, std::function<void()> closedNote,
                 std::chrono::milliseconds settle = std::chrono::seconds(2));
    ~WindowKeeper();
    WindowKeeper(const WindowKeeper&) = delete;
    WindowKeeper& operator=(const WindowKeeper&) = delete;

    // Any thread: brings the window forward, or opens it, showing `dialog`
    // ("", "send" or "settings").
    void show(std::string dialog = {});
    // Any thread: the number of open pages changed.
    void pagesOpen(std::size_t count);

private:
    void run();
    void open(const std::string& dialog);

    Service& m_service;
    const Log& m_log;
    std::function<void()> m_closedNote;
    std::chrono::milliseconds m_settle;
    std::mutex m_mutex;
    std::condition_variable m_changed;
    std::deque<std::string> m_requests;
    std::size_t m_pages = 0;
    std::optional<std::chrono::steady_clock::time_point> m_allClosedAt;
    bool m_noted = false;
    bool m_stopping = false;
    std::thread m_thread;  // last: starts once the rest is there
};

}  // namespace pelnor
