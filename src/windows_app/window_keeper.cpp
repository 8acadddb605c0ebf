/*
 * Runs one worker thread that serves show() requests in order and times the note given after every
 * page has closed. show() and pagesOpen() only change state under m_mutex and wake the thread
 * through m_changed. run() takes one request at a time and calls open() with the lock released, so
 * slow calls into the service never block the callers. m_allClosedAt marks when the page count
 * fell to zero, and m_closedNote fires once m_settle has passed without a page reopening, then
 * never again because m_noted stays set.
 */
#include "window_keeper.hpp"

#include "app_window.hpp"
#include "log.hpp"
#include "service.hpp"

namespace pelnor {

WindowKeeper::WindowKeeper(Service& service, const Log& log, std::function<void()> closedNote,
                           std::chrono::milliseconds settle)
    : m_service(service), m_log(log), m_closedNote(std::move(closedNote)), m_settle(settle), m_thread([this] {
          run();
      }) {}

WindowKeeper::~WindowKeeper() {
    {
        const std::lock_guard lock(m_mutex);
        m_stopping = true;
    }
    m_changed.notify_all();
    // Joining waits for a running open() or note to finish; requests still queued are dropped,
    // since run() checks m_stopping first.
    m_thread.join();
}

void WindowKeeper::show(std::string dialog) {
    {
        const std::lock_guard lock(m_mutex);
        m_requests.push_back(std::move(dialog));
    }
    m_changed.notify_all();
}

void WindowKeeper::pagesOpen(std::size_t count) {
    {
        const std::lock_guard lock(m_mutex);
        // Only a fall from some pages to none starts the timer; a repeated 0 keeps the first time.
        // Example: 1, then 0 at t, then 0 again at t + 1 s still fires at t + 2 s with the default
        // settle.
        if (count == 0 && m_pages > 0) m_allClosedAt = std::chrono::steady_clock::now();
        if (count > 0) m_allClosedAt.reset();
        m_pages = count;
    }
    m_changed.notify_all();
}

void WindowKeeper::run() {
    std::unique_lock lock(m_mutex);
    for (;;) {
        if (m_stopping) return;
        if (!m_requests.empty()) {
            const std::string dialog = std::move(m_requests.front());
            m_requests.pop_front();
            lock.unlock();
            open(dialog);
            lock.lock();
            continue;
        }
        if (m_allClosedAt && !m_noted) {
            const auto due = *m_allClosedAt + m_settle;
            if (std::chrono::steady_clock::now() >= due) {
                m_noted = true;
                m_allClosedAt.reset();
                lock.unlock();
                m_closedNote();
                lock.lock();
                continue;
            }
            // Any change wakes the wait early and everything is checked again: a reopened page has
            // cleared m_allClosedAt, so no note is given.
            m_changed.wait_until(lock, due);
            continue;
        }
        m_changed.wait(lock);
    }
}

void WindowKeeper::open(const std::string& dialog) {
    std::size_t pages;
    {
        const std::lock_guard lock(m_mutex);
        pages = m_pages;
    }
    // When raising the page window fails, the code goes on to open a new window with a fresh login
    // link.
    if (pages > 0 && raisePageWindow()) {
        if (!dialog.empty()) m_service.presentInDesktopPage(dialog);
        return;
    }
    const std::optional<std::string> link = m_service.loginLink();
    if (!link) return m_log.line("The desktop page is not available");
    if (!openAppWindow(dialog.empty() ? *link : *link + "#" + dialog))
        m_log.line("Cannot open the window (no browser could be started)");
}

}  // namespace pelnor
