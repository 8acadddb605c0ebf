#include "single_instance.hpp"

#include <QLocalSocket>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>
#include <cstdlib>
#include <string>
#include <system_error>

namespace pelnor {
namespace {

constexpr char showCommand[] = "show\n";

}  // namespace

std::filesystem::path instanceDirectory() {
    std::filesystem::path directory;
    if (const char* runtime = std::getenv("XDG_RUNTIME_DIR"); runtime && *runtime) {
        directory = std::filesystem::path(runtime) / "pelnor";
    } else if (const char* home = std::getenv("HOME"); home && *home) {
        directory = std::filesystem::path(home) / ".cache" / "pelnor";
    } else {
        directory = std::filesystem::temp_directory_path() / ("pelnor-" + std::to_string(::getuid()));
    }
    std::error_code ignored;
    std::filesystem::create_directories(directory, ignored);
    return directory;
}

InstanceLock::InstanceLock(const std::filesystem::path& directory) {
    m_fd = ::open((directory / "instance.lock").c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (m_fd < 0) {
        m_acquired = true;  // no place for a lock: run rather than refuse
        return;
    }
    if (::flock(m_fd, LOCK_EX | LOCK_NB) == 0) {
        m_acquired = true;
        const std::string pid = std::to_string(::getpid()) + "\n";
        if (::ftruncate(m_fd, 0) == 0) (void)::pwrite(m_fd, pid.data(), pid.size(), 0);
        return;
    }
    char text[32] = {};
    if (::pread(m_fd, text, sizeof text - 1, 0) > 0) m_holder = static_cast<pid_t>(std::atol(text));
}

InstanceLock::~InstanceLock() {
    if (m_fd >= 0) ::close(m_fd);
}

QString alreadyRunning(pid_t holder) { return QString("Pelnor already runs (process %1)").arg(holder); }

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
