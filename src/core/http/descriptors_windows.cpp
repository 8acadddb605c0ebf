/*
 * Windows version: only the acceptor option has any effect; the spare descriptor is always -1, and
 * the other calls do nothing.
 */
#include "http/descriptors.hpp"

#include <winsock2.h>

namespace pelnor {

void setAddressUse(tcp::acceptor& acceptor) {
    using ExclusiveAddressUse = net::detail::socket_option::boolean<SOL_SOCKET, SO_EXCLUSIVEADDRUSE>;
    acceptor.set_option(ExclusiveAddressUse(true));
}

void raiseDescriptorLimit() {}

int openSpareDescriptor() { return -1; }

void closeSpareDescriptor(int) {}

}  // namespace pelnor
