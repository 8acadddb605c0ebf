#include "loopback/client.hpp"

#include "http/beast.hpp"
#include "service.hpp"
#include "texts.hpp"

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
    auto& timer = m_timers->pending.emplace_back(m_service.ioContext(), m_service.config().webSocketDelay);
    timer.async_wait([this, it = std::prev(m_timers->pending.end())](beast::error_code ec) {
        m_timers->pending.erase(it);
        if (!ec) connectAll();
    });
}

void LoopbackClient::connectAll() {}

}  // namespace pelnor
