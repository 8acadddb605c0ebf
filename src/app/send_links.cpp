#include "send_links.hpp"

#include "config.hpp"

#include <algorithm>
#include <array>
#include <string_view>

namespace pelnor {
namespace {

// Container and virtual machine networks, VPN tunnels: no phone is on them.
constexpr std::array unreachablePrefixes{"docker", "br-", "virbr", "veth", "tun", "wg"};

bool phoneCanBeOn(const NetInterface& interface) {
    const std::string_view name = interface.name;
    return interface.broadcast && std::none_of(unreachablePrefixes.begin(), unreachablePrefixes.end(),
                                               [&](std::string_view prefix) { return name.starts_with(prefix); });
}

}  // namespace

SendLinks::SendLinks(QObject* parent) : QObject(parent) { refresh(); }

QStringList SendLinks::urls() const {
    const QString port = QString::number(ServiceConfig{}.httpPort);
    QStringList urls;
    for (const QString& address : m_addresses) urls << "http://" + address + ":" + port + "/send";
    return urls;
}

void SendLinks::refresh() {
    std::vector<NetInterface> interfaces;
    try {
        interfaces = m_lister();
    } catch (const std::exception&) {
        // No listing: the window says there is no network to point a phone at.
    }
    std::erase_if(interfaces, [](const NetInterface& interface) { return !phoneCanBeOn(interface); });
    const std::string outward = m_defaultRoute();
    std::stable_partition(interfaces.begin(), interfaces.end(),
                          [&](const NetInterface& interface) { return interface.name == outward; });

    QStringList addresses;
    QStringList labels;
    for (const NetInterface& interface : interfaces) {
        for (const NetAddress& address : interface.addresses) {
            const QString text = QString::fromStdString(address.text);
            if (!address.ipv4 || addresses.contains(text)) continue;
            addresses << text;
            labels << QString::fromStdString(interface.name) + " — " + text;
        }
    }
    if (addresses == m_addresses && labels == m_labels) return;
    m_addresses = addresses;
    m_labels = labels;
    emit changed();
}

void SendLinks::setLister(InterfaceLister lister) {
    m_lister = std::move(lister);
    refresh();
}

void SendLinks::setDefaultRoute(DefaultRouteReader reader) {
    m_defaultRoute = std::move(reader);
    refresh();
}

}  // namespace pelnor
