#pragma once
// Where a phone's browser finds the send page: http://<address>:<port>/send
// for each IPv4 address of this machine that a phone on the same network can
// reach. The window shows them as QR codes (SendPanel.qml). One instance per
// QML engine; UI thread only.
//
// Left out are the interfaces no phone can be on: container and virtual
// machine networks (docker*, br-*, virbr*, veth*), VPN tunnels (tun*, wg*)
// and any interface without a broadcast address. The interface of the
// default route comes first (the network the machine itself goes out by),
// then the others in the platform's order. Discovery's own listing is not
// filtered (the service lists every address).

#include "net/interfaces.hpp"

#include <QtQml/qqmlregistration.h>
#include <QObject>
#include <QStringList>

#include <functional>
#include <string>

namespace pelnor {

class SendLinks : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(QStringList addresses READ addresses NOTIFY changed)
    Q_PROPERTY(QStringList labels READ labels NOTIFY changed)
    Q_PROPERTY(QStringList urls READ urls NOTIFY changed)
    // Moves on each time the codes are renewed; a binding that passes it to
    // codeText takes a fresh code then.
    Q_PROPERTY(int codeRound READ codeRound NOTIFY codesRenewed)

public:
    explicit SendLinks(QObject* parent = nullptr);

    // The reachable IPv4 addresses in the order above, each once.
    QStringList addresses() const { return m_addresses; }
    // Each address with its interface's name ("wlan0 — 192.168.1.20"), in the same order.
    QStringList labels() const { return m_labels; }
    // The page's address on each of them, in the same order.
    QStringList urls() const;

    // What the QR code of the page's address `url` carries: the address with
    // a fresh pairing code ("<url>#pair=<code>"), or the address alone while
    // no pairing is set. `round` is codeRound, for the binding's sake.
    Q_INVOKABLE QString codeText(const QString& url, int round) const;
    int codeRound() const { return m_codeRound; }
    // The codes shown are renewed (as the send dialog opens).
    Q_INVOKABLE void renewCodes();
    // Where the pairing codes come from (Service::pairingLink); renews the codes.
    void setPairing(std::function<std::string(const std::string&)> pairingLink);

    // Lists the interfaces and the default route again (a cable plugged in
    // since the last look). A listing that fails leaves no address.
    Q_INVOKABLE void refresh();

    // Tests give their own interfaces and default route; each refreshes at once.
    void setLister(InterfaceLister lister);
    void setDefaultRoute(DefaultRouteReader reader);

signals:
    void changed();
    void codesRenewed();

private:
    InterfaceLister m_lister = listNetInterfaces;
    DefaultRouteReader m_defaultRoute = defaultRouteInterface;
    QStringList m_addresses;
    QStringList m_labels;
    std::function<std::string(const std::string&)> m_pairingLink;
    int m_codeRound = 0;
};

}  // namespace pelnor
