#include "single_instance.hpp"

#include <QLocalSocket>

namespace pelnor {
namespace {

constexpr char showCommand[] = "show\n";

}  // namespace

ShowRequests::ShowRequests(const QString& socket, QObject* parent) : QObject(parent) {
    QLocalServer::removeServer(socket);
    m_server.setSocketOptions(QLocalServer::UserAccessOption);
    connect(&m_server, &QLocalServer::newConnection, this, [this] {
        while (QLocalSocket* peer = m_server.nextPendingConnection()) {
            connect(peer, &QLocalSocket::disconnected, peer, &QObject::deleteLater);
            connect(peer, &QLocalSocket::readyRead, this, [this, peer] {
                if (peer->canReadLine() && peer->readLine() == showCommand) emit showRequested();
                peer->disconnectFromServer();
            });
        }
    });
    m_server.listen(socket);
}

bool ShowRequests::ask(const QString& socket) {
    QLocalSocket peer;
    peer.connectToServer(socket);
    if (!peer.waitForConnected(1000)) return false;
    peer.write(showCommand);
    const bool sent = peer.waitForBytesWritten(1000);
    peer.disconnectFromServer();
    return sent;
}

}  // namespace pelnor
