/*
 * Binds the desktop page's loopback listeners, trying ports one after another until IPv4 and IPv6
 * loopback can share one. Only the successful pair is kept.
 */
#include "desktop/desktop_listener.hpp"

namespace pelnor {
namespace {

bool taken(const boost::system::system_error& e) { return e.code() == net::error::address_in_use; }

}  // namespace

DesktopListener::DesktopListener(net::io_context::executor_type loop, const HttpContext& context, const Router& routes,
                                 std::uint16_t port, unsigned tries) {
    for (unsigned attempt = 0;; ++attempt) {
        // Counts up from the asked port: 8081 on attempt 2 asks for 8083. Port 0 asks for 0 each
        // time, and its first failure is rethrown.
        const std::uint16_t asked = port == 0 ? 0 : static_cast<std::uint16_t>(port + attempt);
        try {
            auto v4 = std::make_unique<HttpServer>(loop, context, routes);
            v4->listen("127.0.0.1", asked);
            std::vector<std::unique_ptr<HttpServer>> servers;
            const std::uint16_t bound = v4->port();
            servers.push_back(std::move(v4));
            try {
                auto v6 = std::make_unique<HttpServer>(loop, context, routes);
                // Binds the port IPv4 actually got, so with port 0 both listeners still share one
                // port.
                v6->listen("::1", bound);
                servers.push_back(std::move(v6));
            } catch (const boost::system::system_error& e) {
                // The outer catch drops v4, which closes it, then tries the next port.
                if (taken(e)) throw;  // this port is not free on both: the next one
                // No IPv6 loopback here: 127.0.0.1 alone.
            }
            // Stored only once both addresses are settled.
            m_servers = std::move(servers);
            m_port = bound;
            return;
        } catch (const boost::system::system_error& e) {
            // Other errors, port 0, spent tries or port 65535 (the next would wrap) leave the
            // constructor. With port 8081 and 20 tries, the last port asked is 8100.
            if (!taken(e) || port == 0 || attempt + 1 >= tries || asked == 65535) throw;
        }
    }
}

void DesktopListener::serve() {
    for (auto& server : m_servers) server->serve();
}

}  // namespace pelnor
