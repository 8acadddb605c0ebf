#pragma once
// The cross-site rule. A browser tells where a request comes from in its
// Origin header; any web page on the LAN can make a browser send a form or
// open a WebSocket here, and through DNS rebinding a foreign site's name can
// even point at this machine. So a request that carries an Origin is served
// only when that origin is the service itself, reached by a name no other
// site can own. Requests without one (the phone app, curl, scripts) are
// always served.

#include <optional>
#include <string>
#include <string_view>

namespace pelnor {

// Whether `host` (a Host header's host, without the port) names this
// machine: an IPv4 literal, a bracketed IPv6 literal, "localhost", or
// `machineName` with or without ".local". Letter case does not matter.
bool namesThisMachine(std::string_view host, std::string_view machineName);

// Whether a Host header ("host[:port]") names this machine (see above):
// a page reached through it may talk to the service.
bool hostHeaderNamesThisMachine(std::string_view hostHeader, std::string_view machineName);

// Whether a request whose Origin header is `origin` may be served: the
// origin is "http://" followed by exactly the request's Host header (so the
// same host and port), and that host names this machine.
bool isOwnOrigin(std::string_view origin, std::optional<std::string_view> hostHeader, std::string_view machineName);

// This machine's host name, as the system reports it now.
std::string machineHostName();

}  // namespace pelnor
