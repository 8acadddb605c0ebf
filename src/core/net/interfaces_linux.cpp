#include "net/interfaces.hpp"

#include <algorithm>
#include <system_error>

#ifdef _WIN32
#error "listNetInterfaces: the Windows listing (GetAdaptersAddresses) is not written yet"
#else
#include <arpa/inet.h>
#include <ifaddrs.h>
#include <netinet/in.h>
#endif

namespace pelnor {
namespace {

bool isLoopbackOrLinkLocal(const sockaddr* address) {
    if (address->sa_family == AF_INET) {
        const auto host = ntohl(reinterpret_cast<const sockaddr_in*>(address)->sin_addr.s_addr);
        return (host >> 24) == 127 || (host >> 16) == 0xA9FE;  // 127.0.0.0/8, 169.254.0.0/16
    }
    const auto& v6 = reinterpret_cast<const sockaddr_in6*>(address)->sin6_addr;
    return IN6_IS_ADDR_LOOPBACK(&v6) || IN6_IS_ADDR_LINKLOCAL(&v6);
}

std::string addressText(const sockaddr* address) {
    char text[INET6_ADDRSTRLEN] = {};
    const void* raw = address->sa_family == AF_INET
                          ? static_cast<const void*>(&reinterpret_cast<const sockaddr_in*>(address)->sin_addr)
                          : static_cast<const void*>(&reinterpret_cast<const sockaddr_in6*>(address)->sin6_addr);
    inet_ntop(address->sa_family, raw, text, sizeof text);
    return text;
}

}  // namespace

std::vector<NetInterface> listNetInterfaces() {
    ifaddrs* list = nullptr;
    if (getifaddrs(&list) != 0) throw std::system_error(errno, std::generic_category(), "getifaddrs");

    std::vector<NetInterface> interfaces;
    for (auto* entry = list; entry; entry = entry->ifa_next) {
        const sockaddr* address = entry->ifa_addr;
        if (!address || (address->sa_family != AF_INET && address->sa_family != AF_INET6)) continue;
        if (isLoopbackOrLinkLocal(address)) continue;

        // getifaddrs gives one entry per address; group them by interface,
        // keeping the order in which interfaces first appear.
        auto it = std::find_if(interfaces.begin(), interfaces.end(),
                               [&](const NetInterface& i) { return i.name == entry->ifa_name; });
        if (it == interfaces.end()) it = interfaces.insert(interfaces.end(), NetInterface{entry->ifa_name, {}});
        it->addresses.push_back({address->sa_family == AF_INET, addressText(address)});
    }
    freeifaddrs(list);
    return interfaces;
}

}  // namespace pelnor
