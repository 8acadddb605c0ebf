#include "send_links.hpp"

#include "config.hpp"

namespace pelnor {

SendLinks::SendLinks(QObject* parent) : QObject(parent) { refresh(); }

QStringList SendLinks::urls() const {
    const QString port = QString::number(ServiceConfig{}.httpPort);
    QStringList urls;
    for (const QString& address : m_addresses) urls << "http://" + address + ":" + port + "/send";
    return urls;
}

void SendLinks::refresh() {
    QStringList addresses;
    try {
        for (const NetInterface& interface : m_lister()) {
            for (const NetAddress& address : interface.addresses) {
                const QString text = QString::fromStdString(address.text);
                if (address.ipv4 && !addresses.contains(text)) addresses << text;
            }
        }
    } catch (const std::exception&) {
        // No listing: the window says there is no network to point a phone at.
    }
    if (addresses == m_addresses) return;
    m_addresses = addresses;
    emit changed();
}

void SendLinks::setLister(InterfaceLister lister) {
    m_lister = std::move(lister);
    refresh();
}

}  // namespace pelnor
