#pragma once
// The machine's network interfaces with their addresses, loopback and
// link-local addresses left out, in the platform's order.

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace pelnor {

struct NetAddress {
    bool ipv4 = true;
    std::string text;  // dotted decimal for IPv4

    bool operator==(const NetAddress&) const = default;
};

struct NetInterface {
    std::string name;
    std::vector<NetAddress> addresses;
    // Whether the interface has a broadcast address, as a LAN (Ethernet,
    // Wi-Fi, a bridge) does; a point-to-point link (a VPN tunnel, PPP) has none.
    bool broadcast = true;

    bool operator==(const NetInterface&) const = default;
};

// Throws std::system_error when the platform cannot list its interfaces.
std::vector<NetInterface> listNetInterfaces();

// Injected where the listing is used, so tests can give their own.
using InterfaceLister = std::function<std::vector<NetInterface>()>;

// The name of the interface the default IPv4 route leaves by, as
// listNetInterfaces names it; empty when there is no default route or the
// routes cannot be read.
std::string defaultRouteInterface();

// Injected where it is used, so tests can give their own.
using DefaultRouteReader = std::function<std::string()>;

// The default route's interface in a routing table as Linux shows it in
// /proc/net/route (a heading line, then one route a line: interface,
// destination, gateway, flags, …, metric, mask as hexadecimal fields): the
// route to 0.0.0.0/0 that is up with the lowest metric; empty when none is.
std::string defaultRouteInTable(std::string_view table);

}  // namespace pelnor
