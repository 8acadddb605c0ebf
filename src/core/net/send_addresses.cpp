/*
 * Keeps the interfaces a phone could share, moves the default route's interface to the front, then
 * collects their IPv4 addresses, each only once.
 */
#include "net/send_addresses.hpp"

#include <algorithm>
#include <array>
#include <string_view>

namespace pelnor {
namespace {

// Container and virtual machine networks, VPN tunnels: no phone is on them.
constexpr std::array<std::string_view, 6> unreachablePrefixes{"docker", "br-", "virbr", "veth", "tun", "wg"};

bool phoneCanBeOn(const NetInterface& interface) {
    const std::string_view name = interface.name;
    // Both a broadcast address and a name outside the prefix list are needed; the match is by
    // prefix, so "tun0" and "wg1" are dropped, as is any name starting with one.
    return interface.broadcast &&
           std::ranges::none_of(unreachablePrefixes, [&](std::string_view prefix) { return name.starts_with(prefix); });
}

}  // namespace

std::vector<SendAddress> sendAddresses(std::vector<NetInterface> interfaces, const std::string& outward) {
    std::erase_if(interfaces, [](const NetInterface& interface) { return !phoneCanBeOn(interface); });
    // stable_partition keeps the order inside both groups; if no interface has the name `outward`,
    // the order is left as it was.
    std::stable_partition(interfaces.begin(), interfaces.end(),
                          [&](const NetInterface& interface) { return interface.name == outward; });
    std::vector<SendAddress> addresses;
    for (const NetInterface& interface : interfaces) {
        for (const NetAddress& address : interface.addresses) {
            // The first interface that lists an address keeps it; IPv6 addresses are never taken.
            const bool listed =
                std::ranges::any_of(addresses, [&](const SendAddress& a) { return a.address == address.text; });
            if (address.ipv4 && !listed) addresses.push_back({interface.name, address.text});
        }
    }
    return addresses;
}

}  // namespace pelnor
