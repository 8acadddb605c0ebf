/*
 * Implements the watchdog as one timer that wakes at the earlier of the silence deadline and the
 * window's end. Each check compares the bytes moved since the last check and since the window
 * began, then either expires the transfer or re-arms the timer.
 */
#include "http/rate_watchdog.hpp"

#include <algorithm>

namespace pelnor {

std::shared_ptr<RateWatchdog> RateWatchdog::start(net::any_io_executor executor, tcp::socket& socket,
                                                  const ServiceConfig& config, std::function<std::uint64_t()> waiting) {
    auto watchdog = std::make_shared<RateWatchdog>(Private{}, std::move(executor), socket, config, std::move(waiting));
    watchdog->arm();
    return watchdog;
}

RateWatchdog::RateWatchdog(Private, net::any_io_executor executor, tcp::socket& socket, const ServiceConfig& config,
                           std::function<std::uint64_t()> waiting)
    : m_timer(std::move(executor)),
      m_socket(socket),
      m_waiting(std::move(waiting)),
      m_silence(config.bodyInactivityTimeout),
      m_window(config.bodyRateWindow),
      m_minWindowBytes(config.minBodyRate *
                       static_cast<std::uint64_t>(std::chrono::duration_cast<milliseconds>(m_window).count()) / 1000) {}

void RateWatchdog::arm() {
    m_timer.expires_at(std::min(m_lastActivity + m_silence, m_windowStart + m_window));
    // The handler holds only a weak pointer, so a pending wait does not keep a released watchdog
    // alive.
    m_timer.async_wait([weak = weak_from_this()](beast::error_code ec) {
        auto me = weak.lock();
        if (ec || !me || me->m_stopped) return;
        me->check();
    });
}

void RateWatchdog::check() {
    const auto now = clock::now();
    const std::uint64_t moved = this->moved();
    // Bytes still waiting in the socket count as activity, so a peer whose data has arrived but is
    // not yet read is not taken as silent.
    if (moved > m_movedAtCheck) m_lastActivity = now;
    m_movedAtCheck = moved;
    if (now - m_lastActivity >= m_silence) return expire();
    if (now - m_windowStart >= m_window) {
        if (moved - m_movedAtWindowStart < m_minWindowBytes) return expire();
        m_windowStart = now;
        m_movedAtWindowStart = moved;
    }
    arm();
}

void RateWatchdog::expire() {
    beast::error_code ignored;
    m_socket.cancel(ignored);
    m_socket.shutdown(tcp::socket::shutdown_both, ignored);
    // Set after the socket is shut down, so a read that fails from the cancellation can ask
    // expired() and report a timeout.
    m_expired = true;
}

void RateWatchdog::stop() {
    m_stopped = true;
    m_timer.cancel();
}

}  // namespace pelnor
