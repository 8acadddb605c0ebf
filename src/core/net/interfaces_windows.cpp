#include "net/interfaces.hpp"

#include "net/address_rules.hpp"
#include "net/system_sockets.hpp"

#include <iphlpapi.h>

#include <algorithm>
#include <memory>
#include <system_error>

namespace pelnor {
namespace {

// The adapter's friendly name ("Ethernet", "Wi-Fi") in UTF-8.
std::string adapterName(const IP_ADAPTER_ADDRESSES& adapter) {
    if (!adapter.FriendlyName || !*adapter.FriendlyName) return adapter.AdapterName ? adapter.AdapterName : "";
    const int size = ::WideCharToMultiByte(CP_UTF8, 0, adapter.FriendlyName, -1, nullptr, 0, nullptr, nullptr);
    std::string name(size > 0 ? size - 1 : 0, '\0');
    if (size > 1) ::WideCharToMultiByte(CP_UTF8, 0, adapter.FriendlyName, -1, name.data(), size, nullptr, nullptr);
    return name;
}

}  // namespace

std::vector<NetInterface> listNetInterfaces() {
    // The size the listing needs can grow between two calls: ask again.
    ULONG size = 16 * 1024;
    std::unique_ptr<char[]> buffer;
    ULONG result = ERROR_BUFFER_OVERFLOW;
    for (int attempt = 0; attempt < 4 && result == ERROR_BUFFER_OVERFLOW; ++attempt) {
        buffer = std::make_unique<char[]>(size);
        result = ::GetAdaptersAddresses(AF_UNSPEC,
                                        GAA_FLAG_SKIP_ANYCAST | GAA_FLAG_SKIP_MULTICAST | GAA_FLAG_SKIP_DNS_SERVER,
                                        nullptr, reinterpret_cast<IP_ADAPTER_ADDRESSES*>(buffer.get()), &size);
    }
    if (result == ERROR_NO_DATA) return {};
    if (result != NO_ERROR)
        throw std::system_error(static_cast<int>(result), std::system_category(), "GetAdaptersAddresses");

    std::vector<NetInterface> interfaces;
    for (auto* adapter = reinterpret_cast<IP_ADAPTER_ADDRESSES*>(buffer.get()); adapter; adapter = adapter->Next) {
        // An adapter that is not up (a cable out, Wi-Fi off) takes no datagram.
        if (adapter->OperStatus != IfOperStatusUp) continue;
        NetInterface entry{adapterName(*adapter), {}};
        for (auto* unicast = adapter->FirstUnicastAddress; unicast; unicast = unicast->Next) {
            const sockaddr* address = unicast->Address.lpSockaddr;
            if (!address || (address->sa_family != AF_INET && address->sa_family != AF_INET6)) continue;
            if (isLoopbackOrLinkLocal(address)) continue;
            entry.addresses.push_back({address->sa_family == AF_INET, addressText(address)});
        }
        if (!entry.addresses.empty()) interfaces.push_back(std::move(entry));
    }
    return interfaces;
}

}  // namespace pelnor
