/*
 * Keeps the addresses a phone can reach this machine at, their labels and send-page URLs, and the
 * rounds of QR pairing codes. refresh() lists interfaces through the swappable lister, filters
 * them with sendAddresses against the default route, and emits changed only when the addresses or
 * labels differ. Setting a lister or route reader refreshes at once, and setting the pairing
 * renews the codes.
 */
#include "send_links.hpp"

#include "config.hpp"
#include "net/send_addresses.hpp"

namespace pelnor {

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
    QStringList addresses;
    QStringList labels;
    for (const SendAddress& reachable : sendAddresses(std::move(interfaces), m_defaultRoute())) {
        const QString text = QString::fromStdString(reachable.address);
        addresses << text;
        labels << QString::fromStdString(reachable.interfaceName) + " — " + text;
    }
    // On an unchanged network the bindings in QML are left alone.
    if (addresses == m_addresses && labels == m_labels) return;
    m_addresses = addresses;
    m_labels = labels;
    emit changed();
}

QString SendLinks::codeText(const QString& url, int) const {
    // An empty url is returned as is, so no pairing code is made for it.
    if (!m_pairingLink || url.isEmpty()) return url;
    return QString::fromStdString(m_pairingLink(url.toStdString()));
}

void SendLinks::renewCodes() {
    ++m_codeRound;
    emit codesRenewed();
}

void SendLinks::setPairing(std::function<std::string(const std::string&)> pairingLink) {
    m_pairingLink = std::move(pairingLink);
    renewCodes();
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
