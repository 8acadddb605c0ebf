#include "loopback/client.hpp"

#include "errors.hpp"
#include "http/beast.hpp"
#include "loopback/connection.hpp"
#include "service.hpp"
#include "texts.hpp"

#include <algorithm>
#include <list>

namespace pelnor {

struct LoopbackClient::Timers {
    std::list<net::steady_timer> pending;
};

LoopbackClient::LoopbackClient(Service& service) : m_service(service), m_timers(std::make_unique<Timers>()) {}
LoopbackClient::~LoopbackClient() = default;

void LoopbackClient::initialize() {
    if (!m_service.state().isServerRunning) {
        m_service.log().line(texts::serverNotRunningYet);
        return;
    }
    after(m_service.config().webSocketDelay, &LoopbackClient::connectAll);
}

bool LoopbackClient::isOwnEndpoint(const std::string& endpoint) const { return m_ownEndpoints.contains(endpoint); }

void LoopbackClient::after(std::chrono::milliseconds delay, void (LoopbackClient::*work)()) {
    auto& timer = m_timers->pending.emplace_back(m_service.ioContext(), delay);
    timer.async_wait([this, work, it = std::prev(m_timers->pending.end())](beast::error_code ec) {
        m_timers->pending.erase(it);
        if (!ec) (this->*work)();
    });
}

void LoopbackClient::connectAll() {
    std::vector<NetInterface> interfaces;
    try {
        interfaces = m_service.listInterfaces();
    } catch (const std::exception& e) {
        m_service.log().line(std::string(texts::webSocketConnectionFailed) + describe(e));
        m_service.update({.isConnected = false});
        retry();
        return;
    }
    // The listing leaves out loopback and link-local addresses; each
    // interface is reached through its first IPv4 address.
    for (const NetInterface& interface : interfaces) {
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
                m_ownEndpoints.insert(local);
            },
        .message =
            [this](const std::string& message) {
                m_service.log().line(std::string(texts::receivedMessage) + message);
                m_service.update({.isConnected = true});
                handleNewMessage(message);
            },
        .error =
            [this, retryOnce](const std::string& error) {
                m_service.log().line(std::string(texts::webSocketError) + error);
                m_service.update({.isConnected = false});
                retryOnce();
            },
        .end =
            [this, attempt, retryOnce] {
                if (auto it = m_ownEndpoints.find(attempt->localEndpoint); it != m_ownEndpoints.end())
                    m_ownEndpoints.erase(it);
                m_service.log().line(texts::webSocketConnectionClosed);
                m_service.update({.isConnected = false});
                retryOnce();
            },
    };
    const std::uint16_t port = m_service.httpPort();
    m_service.log().line(std::string(texts::attemptingWebSocketConnection) + "ws://" + address + ":" +
                         std::to_string(port) + "/ws");
    m_service.state().channel = LoopbackConnection::open(m_service, address, port, std::move(events));
}

void LoopbackClient::handleNewMessage(const std::string&) { m_service.frontend().newMessageNotice(); }

void LoopbackClient::retry() {
    if (m_service.state().isServerRunning) after(m_service.config().webSocketRetryDelay, &LoopbackClient::initialize);
}

}  // namespace pelnor
