// The real Linux notifier against a notification server that this test
// registers on the session bus it runs under (dbus-run-session).

#include "desktop_notifier.hpp"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QGuiApplication>
#include <QTest>
#include <QVariantMap>

using namespace pelnor;

// What a notification server would receive; every note gets the next id.
class RecordingNotificationServer : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.Notifications")
public:
    // Keeps only the arguments the tests compare; the others are left unnamed in Notify.
    struct Note {
        QString appName;
        QString summary;
        QString body;
        QStringList actions;
    };
    QList<Note> notes;
    // Ids start above 40, so the first note gets 41; a test reads lastId right after a note to
    // know which id the notifier was given.
    uint lastId = 40;

public slots:
    // Exported on the bus as the Notify method; its return value becomes the reply, which carries
    // the id back to the notifier.
    uint Notify(const QString& appName, uint, const QString&, const QString& summary, const QString& body,
                const QStringList& actions, const QVariantMap&, int) {
        notes.append({appName, summary, body, actions});
        return ++lastId;
    }
};

class DesktopNotifierTest : public QObject {
    Q_OBJECT

    QDBusConnection bus{QString()};
    RecordingNotificationServer server;

    // Sends the signal from the server's own connection, as a notification server would, on the
    // path and interface the notifier listens to.
    void emitSignal(const QString& name, const QVariantList& arguments) {
        QDBusMessage signal =
            QDBusMessage::createSignal("/org/freedesktop/Notifications", "org.freedesktop.Notifications", name);
        signal.setArguments(arguments);
        QVERIFY(bus.send(signal));
    }

private slots:
    void initTestCase() {
        // A separate named connection takes the server's well-known name, so the notifier's calls
        // over the default session connection reach it across the bus.
        bus = QDBusConnection::connectToBus(QDBusConnection::SessionBus, "notification-server");
        if (!bus.isConnected()) QSKIP("no session bus (run under dbus-run-session)");
        QVERIFY(bus.registerObject("/org/freedesktop/Notifications", &server, QDBusConnection::ExportAllSlots));
        QVERIFY(bus.registerService("org.freedesktop.Notifications"));
        // Polls until the bus reports the name, so the first notify cannot race the registration.
        QTRY_VERIFY(QDBusConnection::sessionBus().interface()->isServiceRegistered("org.freedesktop.Notifications"));
    }
    // Dropping the named connection releases the server's name on the bus.
    void cleanupTestCase() { QDBusConnection::disconnectFromBus("notification-server"); }

    // The click on the note is its "default" action, named in the window's language.
    void notifiesAsPelnorWithAClickableNote() {
        auto notifier = makeSystemDesktopNotifier();
        notifier->setActivationHandler("Öffnen", [] {});
        notifier->notify("Datei empfangen: foto.jpg", "");
        QTRY_COMPARE(server.notes.size(), 1);
        QCOMPARE(server.notes[0].appName, QString("Pelnor"));
        QCOMPARE(server.notes[0].summary, QString("Datei empfangen: foto.jpg"));
        // The action list pairs a key with its label: "default" first, then the label given to
        // setActivationHandler.
        QCOMPARE(server.notes[0].actions, (QStringList{"default", "Öffnen"}));
    }

    // Only a click ("default") on one of its own notes, once, activates.
    void clickingItsOwnNoteActivates() {
        auto notifier = makeSystemDesktopNotifier();
        int activations = 0;
        notifier->setActivationHandler("Open", [&] { ++activations; });
        // The server object is shared by all tests, so earlier notes are cleared before counting.
        server.notes.clear();
        notifier->notify("Received file: a.txt", "");
        QTRY_COMPARE(server.notes.size(), 1);
        const uint id = server.lastId;
        QTest::qWait(50);  // the id comes back with the reply

        emitSignal("ActionInvoked", {id + 100, QString("default")});  // somebody else's note
        // A key other than "default" on its own note does not activate either.
        emitSignal("ActionInvoked", {id, QString("other")});
        emitSignal("ActionInvoked", {id, QString("default")});
        // Exactly one of the three signals activates.
        QTRY_COMPARE(activations, 1);
        emitSignal("ActionInvoked", {id, QString("default")});  // already handled
        QTest::qWait(50);
        QCOMPARE(activations, 1);
    }

    void aClosedNoteNoLongerActivates() {
        auto notifier = makeSystemDesktopNotifier();
        int activations = 0;
        notifier->setActivationHandler("Open", [&] { ++activations; });
        notifier->notify("Received message: hi", "");
        QTRY_VERIFY(!server.notes.isEmpty());
        const uint id = server.lastId;
        QTest::qWait(50);
        emitSignal("NotificationClosed", {id, 2u});
        // Once closed, the id no longer belongs to a live note, so its default action is ignored.
        emitSignal("ActionInvoked", {id, QString("default")});
        QTest::qWait(50);
        QCOMPARE(activations, 0);
    }
};

QTEST_MAIN(DesktopNotifierTest)
#include "desktop_notifier_test.moc"
