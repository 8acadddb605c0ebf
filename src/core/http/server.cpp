#include "http/server.hpp"

#include "service.hpp"

namespace pelnor {

HttpServer::HttpServer(Service& service, Router router)
    : m_service(service),
      m_router(std::make_shared<const Router>(std::move(router))),
      m_acceptor(service.ioContext()) {}

void HttpServer::listen(const std::string& address, std::uint16_t port) {
    const tcp::endpoint endpoint{net::ip::make_address(address), port};
    m_acceptor.open(endpoint.protocol());
    m_acceptor.set_option(net::socket_base::reuse_address(true));
    m_acceptor.bind(endpoint);
    m_acceptor.listen(net::socket_base::max_listen_connections);
}

std::uint16_t HttpServer::port() const { return m_acceptor.local_endpoint().port(); }

void HttpServer::serve() { net::co_spawn(m_acceptor.get_executor(), acceptLoop(), net::detached); }

awaitable<void> HttpServer::acceptLoop() {
    for (;;) {
        auto [ec, socket] = co_await m_acceptor.async_accept(net::as_tuple(net::use_awaitable));
        if (ec == net::error::operation_aborted) co_return;
        if (ec) {
            // Out of descriptors or a connection reset before it was taken:
            // keep serving, without spinning while the cause lasts.
            net::steady_timer pause{m_acceptor.get_executor(), std::chrono::milliseconds(50)};
            co_await pause.async_wait(net::as_tuple(net::use_awaitable));
            continue;
        }
        net::co_spawn(m_acceptor.get_executor(), runSession(m_service, m_router, std::move(socket)), net::detached);
    }
}

}  // namespace pelnor
