#pragma once
// The machine's network interfaces with their addresses, loopback and
// link-local addresses left out, in the platform's order.

#include <functional>
#include <string>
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

    bool operator==(const NetInterface&) const = default;
};

// Throws std::system_error when the platform cannot list its interfaces.
std::vector<NetInterface> listNetInterfaces();

// Injected where the listing is used, so tests can give their own.
using InterfaceLister = std::function<std::vector<NetInterface>()>;

}  // namespace pelnor
