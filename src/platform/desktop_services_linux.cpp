// Linux: the freedesktop file-manager interface over D-Bus, xdg-utils for
// links and sharing, Qt for the clipboard.

#include "desktop_services.hpp"

#include <QClipboard>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QFileInfo>
#include <QGuiApplication>
#include <QProcess>
#include <QTimer>
#include <QUrl>

namespace pelnor {
namespace {

constexpr auto fileManagerService = "org.freedesktop.FileManager1";

class LinuxDesktopServices final : public DesktopServices {
public:
    QString revealFile(const QString& path) override {
        const QString absolute = QFileInfo(path).absoluteFilePath();
        if (fileManagerOnBus()) {
            QDBusMessage call = QDBusMessage::createMethodCall(fileManagerService, "/org/freedesktop/FileManager1",
                                                               fileManagerService, "ShowItems");
            call << QStringList{QUrl::fromLocalFile(absolute).toString(QUrl::FullyEncoded)} << QString();
            // Not awaited: what the file manager does afterwards is not observed.
            if (QDBusConnection::sessionBus().send(call)) return {};
        }
        return startDetached("xdg-open", {QFileInfo(absolute).absolutePath()});
    }

    QString shareFile(const QString& path) override {
        // xdg-email hands the file to the desktop's mail composer, the one
        // share facility every freedesktop desktop has.
        return startDetached("xdg-email", {"--attach", QFileInfo(path).absoluteFilePath()});
    }

    void canOpenUri(const QString& uri, std::function<void(bool)> answer) override {
        const QString scheme = QUrl(uri).scheme().toLower();
        if (scheme.isEmpty()) return answer(false);
        if (scheme == "file") return answer(true);
        // xdg-mime runs on its own; its answer, or its silence for 5 s, comes
        // back through the event loop, so the window never waits for it.
        auto* query = new QProcess;
        auto* deadline = new QTimer(query);
        deadline->setSingleShot(true);
        const auto finish = [query, answer = std::move(answer)](bool found) {
            query->disconnect();
            query->kill();
            query->deleteLater();
            answer(found);
        };
        QObject::connect(query, &QProcess::finished, query, [query, finish](int code, QProcess::ExitStatus status) {
            finish(status == QProcess::NormalExit && code == 0 && !query->readAllStandardOutput().trimmed().isEmpty());
        });
        QObject::connect(query, &QProcess::errorOccurred, query, [finish](QProcess::ProcessError error) {
            if (error == QProcess::FailedToStart) finish(false);
        });
        QObject::connect(deadline, &QTimer::timeout, query, [finish] { finish(false); });
        deadline->start(5000);
        query->start("xdg-mime", {"query", "default", "x-scheme-handler/" + scheme});
    }

    bool openUri(const QString& uri) override { return startDetached("xdg-open", {uri}).isEmpty(); }

    void copyText(const QString& text) override { QGuiApplication::clipboard()->setText(text); }

private:
    static bool fileManagerOnBus() {
        QDBusConnection bus = QDBusConnection::sessionBus();
        return bus.isConnected() && bus.interface() && bus.interface()->isServiceRegistered(fileManagerService);
    }

    static QString startDetached(const QString& program, const QStringList& arguments) {
        QProcess process;
        process.setProgram(program);
        process.setArguments(arguments);
        process.setStandardInputFile(QProcess::nullDevice());
        process.setStandardOutputFile(QProcess::nullDevice());
        if (process.startDetached()) return {};
        return process.errorString();
    }
};

}  // namespace

std::unique_ptr<DesktopServices> makeSystemDesktopServices() { return std::make_unique<LinuxDesktopServices>(); }

}  // namespace pelnor
