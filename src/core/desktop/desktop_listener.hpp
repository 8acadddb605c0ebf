#pragma once
// The desktop page's listener: 127.0.0.1 and [::1] on one port, never a LAN
// address. The port asked for, or when it is taken the next free one (up to
// `tries` ports on); port 0 lets the system choose. [::1] is left out where
// the machine has no IPv6 loopback. Core-internal: includes Beast.

#include "http/server.hpp"

#include <cstdint>
#include <memory>
#include <vector>

namespace pelnor {

class DesktopListener {
public:
    // Throws boost::system::system_error when no port could be bound.
    DesktopListener(net::io_context::executor_type loop, const HttpContext& context, const Router& routes,
                    std::uint16_t port, unsigned tries = 20);

    std::uint16_t port() const { return m_port; }
    // Starts accepting on each address.
    void serve();

private:
    std::vector<std::unique_ptr<HttpServer>> m_servers;
    std::uint16_t m_port = 0;
};

}  // namespace pelnor
