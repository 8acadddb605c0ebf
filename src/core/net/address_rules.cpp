/*
 * Classifies and prints one socket address, taking it as IPv4 when its family is AF_INET and as
 * IPv6 otherwise.
 */
#include "net/address_rules.hpp"

#include "net/system_sockets.hpp"

namespace pelnor {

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

}  // namespace pelnor
