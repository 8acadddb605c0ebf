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
#include <QUrl>

namespace pelnor {
namespace {

constexpr auto fileManagerService = "org.freedesktop.FileManager1";

class LinuxDesktopServices final : public DesktopServices {
public:
    QString revealFile(const QString& path) override {
        const QString absolute = QFileInfo(path).absoluteFilePath();
        if (fileManagerOnBus()) {
            QDBusMessage call = QDBusMessage::createMethodCall(
                fileManagerService, "/org/freedesktop/FileManager1", fileManagerService, "ShowItems");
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

    bool canOpenUri(const QString& uri) override {
        const QString scheme = QUrl(uri).scheme().toLower();
        if (scheme.isEmpty()) return false;
        if (scheme == "file") return true;
        QProcess query;
        query.start("xdg-mime", {"query", "default", "x-scheme-handler/" + scheme});
        if (!query.waitForFinished(5000) || query.exitStatus() != QProcess::NormalExit || query.exitCode() != 0) {
            return false;
        }
        return !query.readAllStandardOutput().trimmed().isEmpty();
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
