// One Pelnor per user: the lock, its holder's process id, a lock that a
// crashed run left, and a second launch asking the window to come forward.

#include "single_instance.hpp"

#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <unistd.h>
#include <fstream>

using namespace pelnor;

class SingleInstanceTest : public QObject {
    Q_OBJECT

private slots:
    void theFirstHoldsTheLockUntilItEnds() {
        QTemporaryDir dir;
        const std::filesystem::path path = dir.path().toStdString();
        {
            const InstanceLock first(path);
            QVERIFY(first.acquired());
            const InstanceLock second(path);
            QVERIFY(!second.acquired());
            QCOMPARE(second.holder(), static_cast<long>(::getpid()));
            QCOMPARE(QString::fromStdString(alreadyRunning(second.holder())),
                     QString("Pelnor already runs (process %1)").arg(::getpid()));
        }
        const InstanceLock afterwards(path);
        QVERIFY(afterwards.acquired());
    }

    // A crash leaves the file with a dead process's id, but no lock on it.
    void aLockFileLeftByACrashDoesNotBlock() {
        QTemporaryDir dir;
        const std::filesystem::path path = dir.path().toStdString();
        std::ofstream(path / "instance.lock") << "999999\n";
        const InstanceLock instance(path);
        QVERIFY(instance.acquired());
        const InstanceLock second(path);
        QCOMPARE(second.holder(), static_cast<long>(::getpid()));
    }

    void aSecondLaunchAsksTheWindowToComeForward() {
        QTemporaryDir dir;
        const std::filesystem::path path = dir.path().toStdString();
        QVERIFY(!ShowRequests::ask(path));  // nobody listens yet

        ShowRequests requests(path, noLink, log);
        QVERIFY(requests.listening());
        QSignalSpy shown(&requests, &ShowRequests::showRequested);
        QVERIFY(ShowRequests::ask(path));
        QTRY_COMPARE(shown.size(), 1);
        QVERIFY(ShowRequests::ask(path));
        QTRY_COMPARE(shown.size(), 2);
    }

    // A socket file that a crashed window left is replaced, not a reason to fail.
    void aStaleSocketIsReplaced() {
        QTemporaryDir dir;
        const std::filesystem::path path = dir.path().toStdString();
        { ShowRequests crashed(path, noLink, log); }
        std::ofstream(path / "instance.socket") << "left over";
        ShowRequests requests(path, noLink, log);
        QVERIFY(requests.listening());
        QSignalSpy shown(&requests, &ShowRequests::showRequested);
        QVERIFY(ShowRequests::ask(path));
        QTRY_COMPARE(shown.size(), 1);
    }

    // The window answers link requests from its own launches and the
    // service's alike, with the link its service makes; the socket is the
    // user's alone.
    void aLaunchAsksTheWindowForALoginLink() {
        QTemporaryDir dir;
        const std::filesystem::path path = dir.path().toStdString();
        int asked = 0;
        ShowRequests requests(
            path, [&asked] { return std::optional<std::string>("link " + std::to_string(++asked)); }, log);
        QSignalSpy shown(&requests, &ShowRequests::showRequested);
        QCOMPARE(askRunningInstance(path, channelRequests::loginLink), std::optional<std::string>("link 1"));
        QCOMPARE(askRunningInstance(path, channelRequests::loginLink), std::optional<std::string>("link 2"));
        QCOMPARE(shown.size(), 0);
        QCOMPARE(std::filesystem::status(path / "instance.socket").permissions(),
                 std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
    }

    // A headless run listens on the same channel: a window launch is told
    // there is no window to bring forward.
    void aRunWithoutAWindowSaysSo() {
        QTemporaryDir dir;
        const std::filesystem::path path = dir.path().toStdString();
        const InstanceChannel headless(path, {.loginLink = noLink}, log);
        QVERIFY(!ShowRequests::ask(path));
        QCOMPARE(askRunningInstance(path, channelRequests::loginLink), std::optional<std::string>(""));
    }

private:
    static std::optional<std::string> noLink() { return std::nullopt; }
    const Log log = Log::toStandardError();
};

QTEST_GUILESS_MAIN(SingleInstanceTest)
#include "single_instance_test.moc"
