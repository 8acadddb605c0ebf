#pragma once
// Where a phone's browser finds the send page: http://<address>:<port>/send
// for each LAN IPv4 address of this machine, from the same interface listing
// discovery uses. The window shows them as QR codes (SendPanel.qml). One
// instance per QML engine; UI thread only.

#include "net/interfaces.hpp"

#include <QtQml/qqmlregistration.h>
#include <QObject>
#include <QStringList>

namespace pelnor {

class SendLinks : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(QStringList addresses READ addresses NOTIFY changed)
    Q_PROPERTY(QStringList urls READ urls NOTIFY changed)

public:
    explicit SendLinks(QObject* parent = nullptr);

    // IPv4 addresses in the platform's order, each once.
    QStringList addresses() const { return m_addresses; }
    // The page's address on each of them, in the same order.
    QStringList urls() const;

    // Lists the interfaces again (a cable plugged in since the last look).
    // A listing that fails leaves no address.
    Q_INVOKABLE void refresh();

    // Tests give their own interfaces; refreshes at once.
    void setLister(InterfaceLister lister);

signals:
    void changed();

private:
    InterfaceLister m_lister = listNetInterfaces;
    QStringList m_addresses;
};

}  // namespace pelnor
