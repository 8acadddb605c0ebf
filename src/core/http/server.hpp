#pragma once
// The HTTP service: a listening socket and one session per connection.
//
// Connections are bounded: at most ServiceConfig::maxConnectionsPerPeer from
// one peer address and maxConnections in all. At either limit a new
// connection makes room: of the connections that wait on their peers (see
// Connection), the one that has gone longest without progress is closed,
// from the same address at its own limit, from any at the total; the
// service's own loopback client yields last. When none waits, the new one is
// closed as soon as it is accepted. So a peer that is really sending is
// served whatever others hold open. A spare descriptor is kept so that
// accepting never stalls for lack of one: when the process runs out, the
// spare makes room to take the waiting connection and close it.

#include "http/connection.hpp"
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
    bool makeRoom(const net::ip::address& peer);

    HttpContext m_context;
    std::shared_ptr<const Router> m_router;
    tcp::acceptor m_acceptor;
    std::shared_ptr<Tally> m_tally;  // shared with the sessions, which may end after the server
    int m_spareDescriptor = -1;
};

// Serves one connection until it closes: header, dispatch, answer, repeat.
// `connection` outlives the session and is told its progress and waits.
awaitable<void> runSession(HttpContext context, std::shared_ptr<const Router> router, tcp::socket socket,
                           Connection& connection);

}  // namespace pelnor
