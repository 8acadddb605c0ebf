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
        const QString socket = dir.filePath("window.socket");
        QVERIFY(!ShowRequests::ask(socket));  // nobody listens yet

        ShowRequests requests(socket);
        QVERIFY(requests.listening());
        QSignalSpy shown(&requests, &ShowRequests::showRequested);
        QVERIFY(ShowRequests::ask(socket));
        QTRY_COMPARE(shown.size(), 1);
        QVERIFY(ShowRequests::ask(socket));
        QTRY_COMPARE(shown.size(), 2);
    }

    // A socket file that a crashed window left is replaced, not a reason to fail.
    void aStaleSocketIsReplaced() {
        QTemporaryDir dir;
        const QString socket = dir.filePath("window.socket");
        { ShowRequests crashed(socket); }
        std::ofstream(socket.toStdString()) << "left over";
        ShowRequests requests(socket);
        QVERIFY(requests.listening());
        QSignalSpy shown(&requests, &ShowRequests::showRequested);
        QVERIFY(ShowRequests::ask(socket));
        QTRY_COMPARE(shown.size(), 1);
    }
};

QTEST_GUILESS_MAIN(SingleInstanceTest)
#include "single_instance_test.moc"
