#pragma once
// One Pelnor per user. The first instance holds a lock on a file in the
// user's runtime directory (XDG_RUNTIME_DIR, else ~/.cache/pelnor) and
// writes its process id there; a later launch finds the lock held, and
// either asks the running window to come forward (a local socket beside the
// lock) or says that Pelnor runs. The lock goes with its process, so a crash
// never blocks the next start.

#include <QLocalServer>
#include <QObject>
#include <QString>

#include <sys/types.h>
#include <filesystem>

namespace pelnor {

// Where the lock and the window's socket live; created when missing.
std::filesystem::path instanceDirectory();

class InstanceLock {
public:
    explicit InstanceLock(const std::filesystem::path& directory);
    ~InstanceLock();
    InstanceLock(const InstanceLock&) = delete;
    InstanceLock& operator=(const InstanceLock&) = delete;

    // Whether this process is the one instance.
    bool acquired() const { return m_acquired; }
    // The running instance's process id when the lock is held elsewhere
    // (0 when it could not be read).
    pid_t holder() const { return m_holder; }

private:
    int m_fd = -1;
    bool m_acquired = false;
    pid_t m_holder = 0;
};

// "Pelnor already runs (process <pid>)".
QString alreadyRunning(pid_t holder);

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
