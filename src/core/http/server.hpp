#pragma once
// The HTTP service: a listening socket and one session per connection.

#include "http/beast.hpp"
#include "http/router.hpp"

#include <cstdint>
#include <memory>
#include <string>

namespace pelnor {

class Service;

class HttpServer {
public:
    HttpServer(Service& service, Router router);

    // Binds and listens; throws boost::system::system_error on failure.
    void listen(const std::string& address, std::uint16_t port);
    std::uint16_t port() const;
    // Starts accepting connections on the service's event loop.
    void serve();

private:
    awaitable<void> acceptLoop();

    Service& m_service;
    std::shared_ptr<const Router> m_router;
    tcp::acceptor m_acceptor;
};

// Serves one connection until it closes: header, dispatch, answer, repeat.
awaitable<void> runSession(Service& service, std::shared_ptr<const Router> router, tcp::socket socket);

}  // namespace pelnor
