#include "http/server.hpp"

#include "http/descriptors.hpp"

#include <cerrno>
#include <list>
#include <map>
#include <utility>

namespace pelnor {

struct HttpServer::Tally {
    std::list<Connection> open;
    std::map<net::ip::address, std::size_t> perPeer;
};

namespace {

// One open connection counted in the tally; counted out when it ends.
class ConnectionSlot {
public:
    ConnectionSlot(std::shared_ptr<HttpServer::Tally> tally, net::ip::address peer)
        : m_tally(std::move(tally)), m_connection(m_tally->open.emplace(m_tally->open.end(), peer)) {
        ++m_tally->perPeer[peer];
    }
    ConnectionSlot(ConnectionSlot&& other) noexcept
        : m_tally(std::move(other.m_tally)), m_connection(other.m_connection) {}
    ConnectionSlot(const ConnectionSlot&) = delete;
    ConnectionSlot& operator=(const ConnectionSlot&) = delete;
    ConnectionSlot& operator=(ConnectionSlot&&) = delete;
    ~ConnectionSlot() {
        if (!m_tally) return;
        if (auto it = m_tally->perPeer.find(m_connection->peer()); it != m_tally->perPeer.end() && --it->second == 0)
            m_tally->perPeer.erase(it);
        m_tally->open.erase(m_connection);
    }

    Connection& connection() const { return *m_connection; }

private:
    std::shared_ptr<HttpServer::Tally> m_tally;
    std::list<Connection>::iterator m_connection;
};

// A plain coroutine function: the slot lives in its frame for the whole session.
awaitable<void> serveCounted(ConnectionSlot slot, HttpContext context, std::shared_ptr<const Router> router,
                             tcp::socket socket) {
    co_await runSession(context, std::move(router), std::move(socket), slot.connection());
}

// The waiting connection that has gone longest without progress, from
// `peer` alone or (null) from any; the one spared last only when no other
// waits. Null when none waits.
Connection* idlest(std::list<Connection>& open, const net::ip::address* peer) {
    Connection* found = nullptr;
    for (Connection& candidate : open) {
        if (!candidate.waiting() || (peer && candidate.peer() != *peer)) continue;
        if (!found || std::pair(candidate.sparedLast(), candidate.lastProgress()) <
                          std::pair(found->sparedLast(), found->lastProgress()))
            found = &candidate;
    }
    return found;
}

}  // namespace

HttpServer::HttpServer(net::io_context::executor_type loop, HttpContext context, Router router)
    : m_context(context),
      m_router(std::make_shared<const Router>(std::move(router))),
      m_acceptor(loop),
      m_tally(std::make_shared<Tally>()) {}

HttpServer::~HttpServer() { closeSpareDescriptor(m_spareDescriptor); }

void HttpServer::listen(const std::string& address, std::uint16_t port) {
    // The connection limits and the files the service writes meanwhile need
    // more descriptors than the usual soft limit.
    raiseDescriptorLimit();
    const tcp::endpoint endpoint{net::ip::make_address(address), port};
    m_acceptor.open(endpoint.protocol());
    setAddressUse(m_acceptor);
    m_acceptor.bind(endpoint);
    m_acceptor.listen(net::socket_base::max_listen_connections);
    m_acceptor.non_blocking(true);  // shedOneConnection's accept must never wait
    m_spareDescriptor = openSpareDescriptor();
}

std::uint16_t HttpServer::port() const {
    beast::error_code ec;  // Windows has no local address for a socket that is not bound
    const tcp::endpoint local = m_acceptor.local_endpoint(ec);
    return ec ? 0 : local.port();
}

std::size_t HttpServer::openConnections() const { return m_tally->open.size(); }

std::size_t HttpServer::openConnections(const net::ip::address& peer) const {
    const auto it = m_tally->perPeer.find(peer);
    return it == m_tally->perPeer.end() ? 0 : it->second;
}

void HttpServer::serve() { net::co_spawn(m_acceptor.get_executor(), acceptLoop(), net::detached); }

// Out of descriptors: the spare makes room to take the connection that
// waits and close it, so the backlog keeps moving and the loop never spins.
void HttpServer::shedOneConnection() {
    closeSpareDescriptor(m_spareDescriptor);
    beast::error_code ec;
    tcp::socket waiting = m_acceptor.accept(ec);
    waiting.close(ec);
    m_spareDescriptor = openSpareDescriptor();
}

// A connection closed to make room is counted until its session has ended,
// a moment later; it is never chosen twice.
bool HttpServer::makeRoom(const net::ip::address& peer) {
    const ServiceConfig& config = m_context.config;
    const bool peerFull = openConnections(peer) >= config.maxConnectionsPerPeer;
    if (!peerFull && openConnections() < config.maxConnections) return true;
    Connection* yielding = idlest(m_tally->open, peerFull ? &peer : nullptr);
    if (!yielding) return false;
    yielding->close();
    return true;
}

awaitable<void> HttpServer::acceptLoop() {
    for (;;) {
        auto [ec, socket] = co_await m_acceptor.async_accept(net::as_tuple(net::use_awaitable));
        if (ec == net::error::operation_aborted) co_return;
        const bool outOfDescriptors = ec == net::error::no_descriptors || ec.value() == ENFILE;
        if (outOfDescriptors && m_spareDescriptor >= 0) {
            shedOneConnection();
            continue;
        }
        if (ec) {
            // No spare to give, or another failure: keep serving, without
            // spinning while the cause lasts.
            net::steady_timer pause{m_acceptor.get_executor(), std::chrono::milliseconds(50)};
            co_await pause.async_wait(net::as_tuple(net::use_awaitable));
            continue;
        }

        beast::error_code peerError;
        const net::ip::address peer = socket.remote_endpoint(peerError).address();
        if (peerError || !makeRoom(peer)) {
            socket.close(peerError);
            continue;
        }
        net::co_spawn(m_acceptor.get_executor(),
                      serveCounted(ConnectionSlot(m_tally, peer), m_context, m_router, std::move(socket)),
                      net::detached);
    }
}

}  // namespace pelnor
