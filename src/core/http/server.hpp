#pragma once
// The HTTP service: a listening socket and one session per connection.
//
// Connections are bounded: at most ServiceConfig::maxConnectionsPerPeer from
// one peer address and maxConnections in all; one beyond either is closed
// as soon as it is accepted. A spare descriptor is kept so that accepting
// never stalls for lack of one: when the process runs out, the spare makes
// room to take the waiting connection and close it.

#include "http/router.hpp"
#include "net/beast.hpp"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

namespace pelnor {

class HttpServer {
public:
    HttpServer(net::io_context::executor_type loop, HttpContext context, Router router);
    ~HttpServer();

    // Binds and listens; throws boost::system::system_error on failure.
    void listen(const std::string& address, std::uint16_t port);
    // The bound port; 0 before a successful listen().
    std::uint16_t port() const;
    // Starts accepting connections on the service's event loop.
    void serve();

    // Connections open now: in all, and from one address.
    std::size_t openConnections() const;
    std::size_t openConnections(const net::ip::address& peer) const;

    struct Tally;

private:
    awaitable<void> acceptLoop();
    void shedOneConnection();

    HttpContext m_context;
    std::shared_ptr<const Router> m_router;
    tcp::acceptor m_acceptor;
    std::shared_ptr<Tally> m_tally;  // shared with the sessions, which may end after the server
    int m_spareDescriptor = -1;
};

// Serves one connection until it closes: header, dispatch, answer, repeat.
awaitable<void> runSession(HttpContext context, std::shared_ptr<const Router> router, tcp::socket socket);

}  // namespace pelnor
