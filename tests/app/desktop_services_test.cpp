// The real Linux desktop services, with stand-ins for the desktop's programs
// (xdg-open, xdg-mime, xdg-email first on PATH, logging their arguments) and
// a file manager registered on the session bus the test runs under.

#include "desktop_services.hpp"

#include <QClipboard>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <optional>

using namespace pelnor;

// What a file manager would receive.
class FakeFileManager : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.FileManager1")
public:
    // Each ShowItems call appends its URIs, in order.
    QStringList shown;
public slots:
    void ShowItems(const QStringList& uris, const QString&) { shown << uris; }
};

class DesktopServicesTest : public QObject {
    Q_OBJECT

    QTemporaryDir bin;
    QByteArray originalPath;
    std::unique_ptr<DesktopServices> services;

    QString calls(const QString& program) {
        QFile log(bin.filePath(program + ".log"));
        return log.open(QIODevice::ReadOnly) ? QString::fromUtf8(log.readAll()).trimmed() : QString();
    }

    void standIn(const QString& program, const QString& output = {}) {
        QFile script(bin.filePath(program));
        QVERIFY(script.open(QIODevice::WriteOnly));
        // The script appends its arguments to a log beside it and then runs the given shell text;
        // echo joins the arguments with spaces, so a path containing a space looks the same as two
        // arguments in the log.
        script.write(QString("#!/bin/sh\necho \"$@\" >> '%1.log'\n%2\n").arg(bin.filePath(program), output).toUtf8());
        script.close();
        // Owner execute permission lets the shell find and run the script on PATH.
        script.setPermissions(QFile::ExeOwner | QFile::ReadOwner | QFile::WriteOwner);
    }

private slots:
    void initTestCase() {
        originalPath = qgetenv("PATH");
        qputenv("PATH", bin.path().toUtf8() + ":" + originalPath);
        standIn("xdg-open");
        standIn("xdg-email");
        // The fake answers by its third argument, the queried type: https has a handler, slow
        // answers only after eight seconds, and anything else prints nothing.
        standIn("xdg-mime", R"(case "$3" in
            x-scheme-handler/https) echo browser.desktop;;
            x-scheme-handler/slow) sleep 8; echo late.desktop;;
        esac)");
        services = makeSystemDesktopServices();
    }
    void cleanupTestCase() { qputenv("PATH", originalPath); }

    void copiesToTheSystemClipboard() {
        services->copyText("hello\nworld");
        QCOMPARE(QGuiApplication::clipboard()->text(), QString("hello\nworld"));
    }

    // The answer of canOpenUri, once it has come; none after 8 s without one.
    std::optional<bool> canOpen(const QString& uri) {
        std::optional<bool> answer;
        services->canOpenUri(uri, [&answer](bool can) { answer = can; });
        // qWaitFor keeps the event loop turning, so an answer delivered through it can arrive
        // during the wait.
        return QTest::qWaitFor([&] { return answer.has_value(); }, 8000) ? answer : std::nullopt;
    }

    void opensOnlyWhatHasADefaultHandler() {
        QCOMPARE(canOpen("https://example.com/x"), std::optional(true));
        // gopher gets no output from the fake, so the answer must be false.
        QCOMPARE(canOpen("gopher://example.com"), std::optional(false));
        QCOMPARE(canOpen("no scheme at all"), std::optional(false));
        QVERIFY(services->openUri("https://example.com/x"));
        QTRY_COMPARE(calls("xdg-open"), QString("https://example.com/x"));
        // Removing the log keeps this call out of later tests that read xdg-open's calls.
        QFile::remove(bin.filePath("xdg-open.log"));
    }

    // A desktop that takes its time to answer holds up nothing: the window's
    // loop goes on meanwhile, and past five seconds the answer is "cannot".
    void aSlowAnswerKeepsTheWindowRunningAndEndsInCannot() {
        std::optional<bool> answer;
        services->canOpenUri("slow://example", [&answer](bool can) { answer = can; });
        // No answer right after the call shows that the query does not block.
        QVERIFY(!answer);
        bool loopRan = false;
        // The 10 ms timer fires only if the event loop turns while the query is pending.
        QTimer::singleShot(10, [&loopRan] { loopRan = true; });
        QTRY_VERIFY(loopRan);
        QVERIFY(!answer);
        QTRY_VERIFY_WITH_TIMEOUT(answer.has_value(), 8000);
        // The fake would answer only after 8 s, but the services give up after five, so the answer
        // is false rather than the late handler.
        QCOMPARE(*answer, false);
    }

    void sharesOneFileAsAnAttachment() {
        QCOMPARE(services->shareFile("/tmp/some file.txt"), QString());
        // The whole path, space included, follows --attach.
        QTRY_COMPARE(calls("xdg-email"), QString("--attach /tmp/some file.txt"));
    }

    void revealAsksTheFileManagerOnTheSessionBus() {
        // A named connection owns the file manager's name, as another program on the bus would.
        QDBusConnection bus = QDBusConnection::connectToBus(QDBusConnection::SessionBus, "file-manager");
        if (!bus.isConnected()) QSKIP("no session bus (run under dbus-run-session)");
        FakeFileManager manager;
        QVERIFY(bus.registerObject("/org/freedesktop/FileManager1", &manager, QDBusConnection::ExportAllSlots));
        QVERIFY(bus.registerService("org.freedesktop.FileManager1"));
        QTRY_VERIFY(QDBusConnection::sessionBus().interface()->isServiceRegistered("org.freedesktop.FileManager1"));

        QCOMPARE(services->revealFile("/srv/files/a b.txt"), QString());
        // The path is turned into a file URI with the space percent-encoded.
        QTRY_COMPARE(manager.shown, QStringList{"file:///srv/files/a%20b.txt"});

        bus.unregisterService("org.freedesktop.FileManager1");
        QDBusConnection::disconnectFromBus("file-manager");
        // Waiting until the bus reports the name gone leaves the next test with no file manager.
        QTRY_VERIFY(!QDBusConnection::sessionBus().interface()->isServiceRegistered("org.freedesktop.FileManager1"));
    }

    void revealWithoutAFileManagerOpensTheFolder() {
        QCOMPARE(services->revealFile("/srv/files/a.txt"), QString());
        // Without a file manager, the folder that holds the file is opened through xdg-open.
        QTRY_COMPARE(calls("xdg-open"), QString("/srv/files"));
    }

    void aProgramThatCannotStartIsReported() {
        qputenv("PATH", QByteArray("/nonexistent"));
        const QString error = services->shareFile("/tmp/a.txt");
        qputenv("PATH", bin.path().toUtf8() + ":" + originalPath);
        QVERIFY(!error.isEmpty());
    }
};

QTEST_MAIN(DesktopServicesTest)
#include "desktop_services_test.moc"
