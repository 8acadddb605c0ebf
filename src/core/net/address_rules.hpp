#pragma once
// What the interface listings of every platform share about one address.

#include <string>

struct sockaddr;

namespace pelnor {

// 127.0.0.0/8 and 169.254.0.0/16; ::1 and fe80::/10. The address is IPv4 or IPv6.
bool isLoopbackOrLinkLocal(const sockaddr* address);

// Dotted decimal for IPv4, the usual text for IPv6.
std::string addressText(const sockaddr* address);

}  // namespace pelnor
