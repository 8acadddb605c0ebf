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

// The adapters with their addresses, in one buffer that the list points into.
std::unique_ptr<char[]> listAdapters() {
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
    return buffer;
}

const IP_ADAPTER_ADDRESSES* firstAdapter(const std::unique_ptr<char[]>& buffer) {
    return reinterpret_cast<const IP_ADAPTER_ADDRESSES*>(buffer.get());
}

}  // namespace

std::vector<NetInterface> listNetInterfaces() {
    const std::unique_ptr<char[]> buffer = listAdapters();
    std::vector<NetInterface> interfaces;
    for (auto* adapter = firstAdapter(buffer); adapter; adapter = adapter->Next) {
        // An adapter that is not up (a cable out, Wi-Fi off) takes no datagram.
        if (adapter->OperStatus != IfOperStatusUp) continue;
        // Tunnels (VPNs) and PPP links are point to point: no broadcast address.
        const bool broadcast = adapter->IfType != IF_TYPE_TUNNEL && adapter->IfType != IF_TYPE_PPP;
        NetInterface entry{adapterName(*adapter), {}, broadcast};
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

std::string defaultRouteInterface() {
    // The route to 0.0.0.0 is the default route: a look-up, nothing is sent.
    DWORD index = 0;
    if (::GetBestInterface(0, &index) != NO_ERROR) return {};
    try {
        const std::unique_ptr<char[]> buffer = listAdapters();
        for (auto* adapter = firstAdapter(buffer); adapter; adapter = adapter->Next) {
            if (adapter->IfIndex == index) return adapterName(*adapter);
        }
    } catch (const std::system_error&) {
        // No listing: no name either.
    }
    return {};
}

}  // namespace pelnor
