#pragma once
// Ends a transfer whose peer stays silent, or moves bytes so slowly that the
// transfer would hold its connection for ages: under ServiceConfig's
// minBodyRate bytes per second on average over a bodyRateWindow, or nothing
// for bodyInactivityTimeout. Bodies read and answers written alike. A move
// only stamps the time and counts bytes; the timer wakes at the end of each
// window or silence period, so a fast transfer costs no timer syscalls.
// Expiring cancels the socket's operations and shuts it down. Service loop
// only. Core-internal: includes Asio.

#include "config.hpp"
#include "net/beast.hpp"

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>

namespace pelnor {

class RateWatchdog : public std::enable_shared_from_this<RateWatchdog> {
public:
    // `waiting`, when given, counts bytes that have moved without being
    // noted yet (those waiting in the socket to be read): never fewer than
    // before while no note comes.
    static std::shared_ptr<RateWatchdog> start(net::any_io_executor executor, tcp::socket& socket,
                                               const ServiceConfig& config,
                                               std::function<std::uint64_t()> waiting = {});
    RateWatchdog(const RateWatchdog&) = delete;
    RateWatchdog& operator=(const RateWatchdog&) = delete;

    // `bytes` more have moved.
    void note(std::uint64_t bytes) {
        m_lastActivity = clock::now();
        m_noted += bytes;
    }
    // Nothing is left to watch (the body has been read, the answer written).
    void stop();
    // Whether it ended the transfer.
    bool expired() const { return m_expired; }

private:
    using clock = std::chrono::steady_clock;
    struct Private {};

public:
    RateWatchdog(Private, net::any_io_executor executor, tcp::socket& socket, const ServiceConfig& config,
                 std::function<std::uint64_t()> waiting);

private:
    void arm();
    void check();
    void expire();
    std::uint64_t moved() const { return m_noted + (m_waiting ? m_waiting() : 0); }

    net::steady_timer m_timer;
    tcp::socket& m_socket;
    std::function<std::uint64_t()> m_waiting;
    clock::duration m_silence;
    clock::duration m_window;
    std::uint64_t m_minWindowBytes;
    clock::time_point m_lastActivity = clock::now();
    clock::time_point m_windowStart = m_lastActivity;
    std::uint64_t m_noted = 0;
    std::uint64_t m_movedAtCheck = 0;
    std::uint64_t m_movedAtWindowStart = 0;
    bool m_stopped = false;
    bool m_expired = false;
};

// A watchdog for one scope: started with it, stopped when it ends (however
// it ends).
class WatchedScope {
public:
    WatchedScope(tcp::socket& socket, const ServiceConfig& config)
        : m_watchdog(RateWatchdog::start(socket.get_executor(), socket, config)) {}
    ~WatchedScope() { m_watchdog->stop(); }
    WatchedScope(const WatchedScope&) = delete;
    WatchedScope& operator=(const WatchedScope&) = delete;

    RateWatchdog* operator->() const { return m_watchdog.get(); }

private:
    std::shared_ptr<RateWatchdog> m_watchdog;
};

}  // namespace pelnor
