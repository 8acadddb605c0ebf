#pragma once
// The window's side of one Pelnor per user (the lock itself is the
// service's, instance_lock.hpp): a later window launch asks the running
// window to come forward over a local socket beside the lock.

#include "instance_lock.hpp"

#include <QLocalServer>
#include <QObject>
#include <QString>

namespace pelnor {

// The running window's ear: a second launch asks it to come forward.
class ShowRequests : public QObject {
    Q_OBJECT
public:
    // Listens on `socket`, replacing a stale one (only the lock's holder calls this).
    explicit ShowRequests(const QString& socket, QObject* parent = nullptr);
    bool listening() const { return m_server.isListening(); }

    // Asks the window listening on `socket` to come forward; false when none listens.
    static bool ask(const QString& socket);

signals:
    void showRequested();

private:
    QLocalServer m_server;
};

}  // namespace pelnor
