#include "http/server.hpp"

#include "http/descriptors.hpp"

#include <cerrno>
#include <map>

namespace pelnor {

struct HttpServer::Tally {
    std::map<net::ip::address, std::size_t> perPeer;
    std::size_t total = 0;
};

namespace {

// One open connection counted in the tally; counted out when it ends.
class ConnectionSlot {
public:
    ConnectionSlot(std::shared_ptr<HttpServer::Tally> tally, net::ip::address peer)
        : m_tally(std::move(tally)), m_peer(peer) {
        ++m_tally->total;
        ++m_tally->perPeer[m_peer];
    }
    ConnectionSlot(ConnectionSlot&& other) noexcept : m_tally(std::move(other.m_tally)), m_peer(other.m_peer) {}
    ConnectionSlot(const ConnectionSlot&) = delete;
    ConnectionSlot& operator=(const ConnectionSlot&) = delete;
    ConnectionSlot& operator=(ConnectionSlot&&) = delete;
    ~ConnectionSlot() {
        if (!m_tally) return;
        --m_tally->total;
        if (auto it = m_tally->perPeer.find(m_peer); it != m_tally->perPeer.end() && --it->second == 0)
            m_tally->perPeer.erase(it);
    }

private:
    std::shared_ptr<HttpServer::Tally> m_tally;
    net::ip::address m_peer;
};

// A plain coroutine function: the slot lives in its frame for the whole session.
awaitable<void> serveCounted([[maybe_unused]] ConnectionSlot slot, HttpContext context,
                             std::shared_ptr<const Router> router, tcp::socket socket) {
    co_await runSession(context, std::move(router), std::move(socket));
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

std::size_t HttpServer::openConnections() const { return m_tally->total; }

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

awaitable<void> HttpServer::acceptLoop() {
    const ServiceConfig& config = m_context.config;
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
        if (peerError || m_tally->total >= config.maxConnections ||
            openConnections(peer) >= config.maxConnectionsPerPeer) {
            socket.close(peerError);
            continue;
        }
        net::co_spawn(m_acceptor.get_executor(),
                      serveCounted(ConnectionSlot(m_tally, peer), m_context, m_router, std::move(socket)),
                      net::detached);
    }
}

}  // namespace pelnor
