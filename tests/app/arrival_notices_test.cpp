// Notes of arrivals while the window is not the active one: the real window,
// offscreen, fed through QtFrontend like the service does, with a notifier
// that records the notes. Another window takes the focus to make it inactive.

#include "arrival_notices.hpp"
#include "qt_frontend.hpp"
#include "recording_notifier.hpp"
#include "screen_fixture.hpp"
#include "window.hpp"

#include <QTest>
#include <QWindow>

using namespace pelnor;
using namespace pelnor::testing;

// Registers StateUpdate with Qt's meta-type system so QTest::addColumn and QFETCH can carry it in
// data rows.
Q_DECLARE_METATYPE(StateUpdate)

class ArrivalNoticesTest : public QObject {
    Q_OBJECT

    std::unique_ptr<Screen> screen;
    // A second window that takes the focus, leaving the screen's window inactive.
    std::unique_ptr<QWindow> other;
    RecordingNotifier notifier;
    std::unique_ptr<ArrivalNotices> notices;
    std::unique_ptr<QtFrontend> frontend;

    void activate(QWindow* window) {
        window->requestActivate();
        // QVERIFY returns only from this helper on failure, so the calling test goes on after it.
        QVERIFY(QTest::qWaitForWindowActive(window));
    }
    // Lets the queued calls of the frontend run.
    void deliver() { QTest::qWait(20); }

    // Builds an update as a received file produces it, with both the message line and the stored
    // file, so a row can check that only one note comes of the pair.
    static StateUpdate storedFile(const std::string& name) {
        return StateUpdate{.appendedMessage = "Received file: " + name + " (1.0 KB)",
                           .storedFile = std::pair{name, FileInfo{}}};
    }

private slots:
    void initTestCase() { configureApplication(); }

    // Each test gets a fresh screen, focus window, notices and frontend, and the recorded
    // summaries are cleared, so no note of one test leaks into the next.
    void init() {
        screen = std::make_unique<Screen>();
        other = std::make_unique<QWindow>();
        other->resize(50, 50);
        other->show();
        QVERIFY(QTest::qWaitForWindowExposed(other.get()));
        notifier.summaries.clear();
        notices = std::make_unique<ArrivalNotices>(notifier, *screen->window());
        frontend = std::make_unique<QtFrontend>(screen->state, screen->requests, screen->desktop);
        frontend->setArrivalNotices(notices.get());
    }
    // Reset in reverse order of creation: the frontend drops its pointer to the notices before
    // they go, and the notices go before the window they watch.
    void cleanup() {
        frontend.reset();
        notices.reset();
        other.reset();
        screen.reset();
    }

    void notesWhatArrivesWhileInactive_data() {
        QTest::addColumn<StateUpdate>("update");
        QTest::addColumn<QStringList>("notes");
        QTest::newRow("a file, not its message line")
            << storedFile("photo.jpg") << QStringList{"Received file: photo.jpg"};
        QTest::newRow("a text") << StateUpdate{.appendedMessage = "hello\nthere"}
                                << QStringList{"Received message: hello there"};
        QTest::newRow("a long text is shortened")
            << StateUpdate{.appendedMessage = std::string(200, 'x')}
            << QStringList{"Received message: " + QString(noticeTextLength - 1, 'x') + QChar(0x2026)};
        // A connection and a new device are not arrivals, so no note is expected.
        QTest::newRow("nothing arrived") << StateUpdate{.isConnected = true, .addedDevice = "phone"} << QStringList{};
    }
    void notesWhatArrivesWhileInactive() {
        QFETCH(StateUpdate, update);
        QFETCH(QStringList, notes);
        activate(other.get());
        frontend->update(update);
        deliver();
        QCOMPARE(notifier.summaries, notes);
    }

    void nothingIsNotedWhileTheWindowIsActive() {
        activate(screen->window());
        frontend->update(storedFile("photo.jpg"));
        frontend->update(StateUpdate{.appendedMessage = "hello"});
        frontend->callHistorySaved({.fileName = "call_log.json", .calls = 3});
        deliver();
        QCOMPARE(notifier.summaries, QStringList{});
        // The file still reaches the list while no note is given, so being in front only
        // suppresses notes.
        QCOMPARE(screen->state.files()->rowCount(), 1);  // the screen still got it
    }

    void aSavedCallHistoryIsNotedWithItsBar() {
        activate(other.get());
        frontend->callHistorySaved({.fileName = "call_log.json", .calls = 3});
        deliver();
        QCOMPARE(screen->messageBar(), QString("Received call history: 3 entries"));
        QCOMPARE(notifier.summaries, QStringList{"Received call history: 3 entries"});
    }

    void clickingANoteBringsTheWindowForward() {
        activate(other.get());
        // The label and handler checked here were registered when the notices were built in
        // init().
        QCOMPARE(notifier.activationLabel, QString("Open"));
        QVERIFY(notifier.activate);
        // Calling the recorded handler stands in for a click on a note, which must make the
        // screen's window active.
        notifier.activate();
        QVERIFY(QTest::qWaitForWindowActive(screen->window()));
    }
};

QTEST_MAIN(ArrivalNoticesTest)
#include "arrival_notices_test.moc"
