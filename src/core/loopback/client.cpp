/*
 * Keeps loopback WebSocket connections from this desktop to its own service, one per listed
 * interface, and starts the walk over the interfaces again after a failure. initialize stores the
 * port and schedules a walk, connectAll lists the interfaces, and connect opens each connection
 * with handlers. Those handlers track the local endpoints, update the connection state and raise
 * the new-message notice. Every pending delay is a timer owned by the client, and each newly
 * opened connection replaces the channel that forward writes to.
 */
#include "loopback/client.hpp"

#include "errors.hpp"
#include "loopback/connection.hpp"
#include "texts.hpp"

#include <algorithm>
#include <list>

namespace pelnor {

// A std::list keeps each timer's iterator valid while other timers are added or erased, so a
// completion handler can erase exactly its own entry.
struct LoopbackClient::Timers {
    std::list<net::steady_timer> pending;
};

LoopbackClient::LoopbackClient(net::io_context::executor_type loop, const ServiceConfig& config, const Log& log,
                               Frontend& frontend, const ServiceState& state, StateUpdater update,
                               InterfaceLister listInterfaces)
    : m_loop(loop),
      m_config(config),
      m_log(log),
      m_frontend(frontend),
      m_state(state),
      m_update(std::move(update)),
      m_listInterfaces(std::move(listInterfaces)),
      m_timers(std::make_unique<Timers>()) {}

LoopbackClient::~LoopbackClient() = default;

void LoopbackClient::initialize(std::uint16_t port) {
    m_port = port;
    scheduleWalk();
}

void LoopbackClient::scheduleWalk() {
    // When the service does not count as running, nothing is scheduled, and retry does not
    // schedule again either.
    if (!m_state.isServerRunning) {
        m_log.line(texts::serverNotRunningYet);
        return;
    }
    after(m_config.webSocketDelay, &LoopbackClient::connectAll);
}

void LoopbackClient::forward(std::string text) {
    if (m_channel) m_channel->send(std::move(text));
}

bool LoopbackClient::isOwnEndpoint(const std::string& endpoint) const { return m_ownEndpoints.contains(endpoint); }

void LoopbackClient::after(std::chrono::milliseconds delay, void (LoopbackClient::*work)()) {
    // The handler erases its timer before it runs the work, so the work may schedule new timers. A
    // wait that ends with an error, such as a cancelled one, skips the work.
    auto& timer = m_timers->pending.emplace_back(m_loop, delay);
    timer.async_wait([this, work, it = std::prev(m_timers->pending.end())](beast::error_code ec) {
        m_timers->pending.erase(it);
        if (!ec) (this->*work)();
    });
}

void LoopbackClient::connectAll() {
    std::vector<NetInterface> interfaces;
    try {
        interfaces = m_listInterfaces();
    } catch (const std::exception& e) {
        m_log.line(std::string(texts::webSocketConnectionFailed) + describe(e));
        // A failed listing clears the badge and schedules one walk later, just like a failed
        // connection.
        m_update({.isConnected = false});
        retry();
        return;
    }
    // The listing leaves out loopback and link-local addresses; each
    // interface is reached through its first IPv4 address.
    for (const NetInterface& interface : interfaces) {
        // An interface without any IPv4 address gets no connection.
        const auto first = std::find_if(interface.addresses.begin(), interface.addresses.end(),
                                        [](const NetAddress& address) { return address.ipv4; });
        if (first != interface.addresses.end()) connect(first->text);
    }
}

// What one connection remembers between its events.
struct LoopbackClient::Attempt {
    std::string localEndpoint;
    bool retried = false;
};

void LoopbackClient::connect(const std::string& address) {
    // The Attempt is shared by the handlers of one connection. A failed open fires error and then
    // end, and both call retryOnce, but only one walk is scheduled.
    auto attempt = std::make_shared<Attempt>();
    auto retryOnce = [this, attempt] {
        if (attempt->retried) return;
        attempt->retried = true;
        retry();
    };
    LoopbackConnection::Events events{
        .connected =
            [this, attempt](const std::string& local) {
                attempt->localEndpoint = local;
                // This is a multiset, so when two open connections report the same local endpoint,
                // ending one of them still leaves the other recognised.
                m_ownEndpoints.insert(local);
            },
        .message =
            [this](const std::string& message) {
                m_log.line(std::string(texts::receivedMessage) + message);
                m_update({.isConnected = true});
                handleNewMessage(message);
            },
        .error =
            [this, retryOnce](const std::string& error) {
                m_log.line(std::string(texts::webSocketError) + error);
                m_update({.isConnected = false});
                retryOnce();
            },
        .end =
            [this, attempt, retryOnce] {
                // When connected never fired, localEndpoint stays empty and is usually absent, so
                // nothing is erased. find and erase remove one occurrence only.
                if (auto it = m_ownEndpoints.find(attempt->localEndpoint); it != m_ownEndpoints.end())
                    m_ownEndpoints.erase(it);
                m_log.line(texts::webSocketConnectionClosed);
                m_update({.isConnected = false});
                retryOnce();
            },
    };
    m_log.line(std::string(texts::attemptingWebSocketConnection) + "ws://" + address + ":" + std::to_string(m_port) +
               "/ws");
    // The echo of a forwarded text is the text and a short prefix.
    const std::size_t maxEcho = m_config.maxMessageBody + texts::serverReceived.size();
    // The previous channel keeps running on the reference held by its own coroutine. Only the
    // newest connection receives forwarded texts.
    m_channel = LoopbackConnection::open(m_loop, m_log, maxEcho, address, m_port, std::move(events));
}

void LoopbackClient::handleNewMessage(const std::string&) { m_frontend.newMessageNotice(); }

void LoopbackClient::retry() {
    // This schedules scheduleWalk rather than connectAll, so the running check is made again when
    // the delay ends.
    if (m_state.isServerRunning) after(m_config.webSocketRetryDelay, &LoopbackClient::scheduleWalk);
}

}  // namespace pelnor
