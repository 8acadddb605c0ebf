/*
 * Lists the Linux interfaces and reads the default route. getifaddrs yields one entry per address;
 * listNetInterfaces keeps the IPv4 and IPv6 ones that are neither loopback nor link-local and
 * groups them by interface name in order of first appearance. defaultRouteInterface hands
 * /proc/net/route to defaultRouteInTable.
 */
#include "net/interfaces.hpp"

#include "net/address_rules.hpp"

#include <ifaddrs.h>
#include <net/if.h>
#include <netinet/in.h>

#include <algorithm>
#include <fstream>
#include <sstream>
#include <system_error>

namespace pelnor {

std::vector<NetInterface> listNetInterfaces() {
    ifaddrs* list = nullptr;
    // On failure getifaddrs leaves the list unset, so there is nothing to free before the throw.
    if (getifaddrs(&list) != 0) throw std::system_error(errno, std::generic_category(), "getifaddrs");

    std::vector<NetInterface> interfaces;
    for (auto* entry = list; entry; entry = entry->ifa_next) {
        const sockaddr* address = entry->ifa_addr;
        // Entries without an address, or with another family such as AF_PACKET, are skipped.
        if (!address || (address->sa_family != AF_INET && address->sa_family != AF_INET6)) continue;
        if (isLoopbackOrLinkLocal(address)) continue;

        // getifaddrs gives one entry per address; group them by interface,
        // keeping the order in which interfaces first appear.
        auto it = std::find_if(interfaces.begin(), interfaces.end(),
                               [&](const NetInterface& i) { return i.name == entry->ifa_name; });
        if (it == interfaces.end()) {
            // The broadcast flag comes from the interface's first kept entry.
            it = interfaces.insert(interfaces.end(),
                                   NetInterface{entry->ifa_name, {}, (entry->ifa_flags & IFF_BROADCAST) != 0});
        }
        it->addresses.push_back({address->sa_family == AF_INET, addressText(address)});
    }
    // Freed only after every name and address has been copied into strings, since the entries
    // point into this list.
    freeifaddrs(list);
    return interfaces;
}

std::string defaultRouteInterface() {
    std::ifstream file("/proc/net/route");
    std::ostringstream table;
    table << file.rdbuf();
    // When the file cannot be opened or read, the answer is empty, as for a table without a
    // default route.
    return file ? defaultRouteInTable(table.str()) : std::string();
}

}  // namespace pelnor
