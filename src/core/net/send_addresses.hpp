#pragma once
// Where a phone can reach this computer: the IPv4 addresses of the
// interfaces a phone can be on, for the send page's QR codes. Container and
// virtual machine networks and VPN tunnels (docker*, br-*, virbr*, veth*,
// tun*, wg*) and interfaces without a broadcast address are left out; the
// default route's interface comes first, the rest keep their order; an
// address is listed once.

#include "net/interfaces.hpp"

#include <string>
#include <vector>

namespace pelnor {

struct SendAddress {
    std::string interfaceName;
    std::string address;  // IPv4, dotted

    bool operator==(const SendAddress&) const = default;
};

std::vector<SendAddress> sendAddresses(std::vector<NetInterface> interfaces, const std::string& outward);

}  // namespace pelnor
