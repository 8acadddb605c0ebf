// The question about a sender that is not paired, as the window asks it: a
// real service (asking, on its own thread) puts it through the window's
// Frontend while a real request waits, and the dialog's answer reaches the
// sender. An address always accepted shows in the Devices tab, and Remove
// there makes it asked about again.

#include "http_client.hpp"
#include "qt_frontend.hpp"
#include "recording_frontend.hpp"
#include "running_service.hpp"
#include "screen_fixture.hpp"
#include "test_files.hpp"
#include "window.hpp"

#include "service.hpp"
#include "upload/format_file_size.hpp"

#include <boost/asio/io_context.hpp>
#include <boost/asio/post.hpp>

#include <QAccessible>
#include <QTest>

#include <algorithm>
#include <future>
#include <thread>

using namespace pelnor;
using pelnor::testing::Screen;

// Each test starts a real Service on its own thread, sends it HTTP requests from a loopback
// address on further threads, and answers the questions through the window's dialogs on the test
// thread.
class SenderQuestionDialogTest : public QObject {
    Q_OBJECT

    std::unique_ptr<Screen> screen;
    // Built over the Screen's state, requests and desktop, so the service's questions reach the
    // window that the test clicks.
    std::unique_ptr<QtFrontend> frontend;
    std::unique_ptr<test::CapturingLog> log;
    std::unique_ptr<Service> service;
    // Runs service->run(); cleanup() stops the service and joins this thread before anything it
    // uses is destroyed.
    std::thread serviceThread;
    // The service's HTTP port, set by start() once the server is running.
    std::uint16_t port = 0;
    // Dialogs are named senderQuestion1, senderQuestion2 and so on; nextQuestion() derives the
    // next name from this count, and init() puts it back to 0.
    int asked = 0;  // questions opened so far

    // Order matters: the frontend is attached and the forgetSender hook wired before the service
    // thread starts, and the port is read only once the log reports the server running.
    void start(std::chrono::milliseconds questionTimeout = std::chrono::seconds(60)) {
        frontend = std::make_unique<QtFrontend>(screen->state, screen->requests, screen->desktop);
        frontend->setAttached(true);
        ServiceConfig config = test::testConfig();
        config.downloadDirectory = screen->downloads();
        // ask makes an unpaired sender wait for the window's answer, for at most questionTimeout.
        config.unpairedSenders = UnpairedSenders::ask;
        config.senderQuestionTimeout = questionTimeout;
        log = std::make_unique<test::CapturingLog>();
        service = std::make_unique<Service>(config, *frontend, log->log());
        screen->actions->changePairingThrough(
            {.forgetSender = [this](std::string address) { service->forgetSender(std::move(address)); }});
        serviceThread = std::thread([this] { service->run(); });
        QVERIFY(log->waitUntil([](const auto& lines) {
            return std::ranges::any_of(lines,
                                       [](const std::string& l) { return l.starts_with("HTTP Server running"); });
        }));
        std::promise<std::uint16_t> bound;
        // The port is read on the service's own I/O context; capturing bound by reference is sound
        // because get() blocks until that posted call has run.
        boost::asio::post(service->ioContext(), [&] { bound.set_value(service->httpPort()); });
        port = bound.get_future().get();
    }

    // A text from `from`, sent while the window answers.
    std::future<test::HttpReply> sendText(const std::string& from, const std::string& text) {
        // The request runs on its own thread because it waits for the answer, while the test
        // thread must keep Qt's events going to show and click the dialog; from and text are
        // captured by copy.
        return std::async(std::launch::async,
                          [=, this] { return test::httpRequestFrom(from, port, "POST", "/message", text); });
    }

    // The dialog of the next question, once it is open.
    QObject* nextQuestion() {
        QObject* dialog = nullptr;
        const QString name = "senderQuestion" + QString::number(++asked);
        // QTRY_VERIFY returns from the function it is in when it fails, which does not compile in
        // a function returning a pointer, so it runs inside an immediately called void lambda. On
        // timeout, dialog keeps whatever was last found, possibly null.
        [&] {
            QTRY_VERIFY_WITH_TIMEOUT((dialog = screen->object(name)) && dialog->property("opened").toBool(), 10000);
        }();
        return dialog;
    }

private slots:
    void initTestCase() { configureApplication(); }
    void init() {
        screen = std::make_unique<Screen>();
        // Each test's dialogs are numbered from 1 again.
        asked = 0;
    }
    void cleanup() {
        if (QTest::currentTestFailed())
            screen->saveScreenshot(QString("SenderQuestionDialogTest_") + QTest::currentTestFunction());
        // The frontend is detached before the service is stopped, and the service is reset before
        // the frontend it was built with.
        if (service) {
            frontend->setAttached(false);
            service->stop();
            serviceThread.join();
        }
        service.reset();
        frontend.reset();
        screen.reset();
    }

    // Each answer of the dialog, for a file and for a text.
    void eachAnswerReachesTheSender_data() {
        QTest::addColumn<bool>("file");
        QTest::addColumn<QString>("button");
        QTest::addColumn<int>("status");
        // Only "always accept" is expected to add the address to the accepted list.
        QTest::addColumn<bool>("listed");  // the address now always accepted
        QTest::newRow("a file accepted") << true << "acceptButton" << 200 << false;
        QTest::newRow("a file declined") << true << "declineButton" << 403 << false;
        QTest::newRow("a text accepted") << false << "acceptButton" << 200 << false;
        QTest::newRow("a text declined") << false << "declineButton" << 403 << false;
        QTest::newRow("a text always accepted") << false << "alwaysAcceptButton" << 200 << true;
    }
    void eachAnswerReachesTheSender() {
        QFETCH(bool, file);
        QFETCH(QString, button);
        QFETCH(int, status);
        QFETCH(bool, listed);
        start();
        const std::string from = "127.0.4.1";
        const std::string content(2048, 'x');
        // The file request's lambda captures from and content by reference; that holds because
        // reply.get() below waits for it before they go out of scope.
        auto reply = file ? std::async(std::launch::async,
                                       [&] {
                                           return test::httpRequestFrom(
                                               from, port, "POST", "/file", test::partBody("photo.jpg", content),
                                               {{"Content-Type", "multipart/form-data; boundary=XYZ"}});
                                       })
                          : sendText(from, "Hello there\nthe second line");
        nextQuestion();
        // The title's size is that of the whole multipart part built from the name and the 2048
        // bytes, not of the bytes alone.
        const std::string body = test::partBody("photo.jpg", content);
        QCOMPARE(screen->text("questionTitle"),
                 file ? QString::fromStdString("127.0.4.1 wants to send a file (" + formatFileSize(body.size()) + ")")
                      : QString("127.0.4.1 wants to send a text"));
        // For a text, the dialog shows its first line, the part before the line break.
        QCOMPARE(screen->shown("questionFirstLine"), !file);
        if (!file) QCOMPARE(screen->text("questionFirstLine"), QString("Hello there"));
        QCOMPARE(screen->text("alwaysAcceptButton"), QString("Always accept from 127.0.4.1"));

        screen->clickInTopDialog(button);
        // The reply is read only after the dialog has closed, so a decline is seen as the sender
        // sees it: 403.
        QTRY_VERIFY(!screen->object("senderQuestion1"));
        QCOMPARE(reply.get().status, status);
        if (file) QCOMPARE(std::filesystem::exists(screen->downloads() / "photo.jpg"), status == 200);
        else QCOMPARE(screen->state.messages()->count(), status == 200 ? 1 : 0);
        // QTRY because the accepted list in the window's state may update after the reply has
        // arrived.
        QTRY_COMPARE(screen->state.acceptedSenders()->count(), listed ? 1 : 0);
        QCOMPARE(screen->shown("acceptedAddress"), listed);
    }

    // A question that runs out of time closes its dialog; the sender is declined.
    void aWithdrawnQuestionClosesItsDialog() {
        // A 1.5 second question time lets the question run out well within the 10 second wait
        // below.
        start(std::chrono::milliseconds(1500));
        auto reply = sendText("127.0.4.2", "unanswered");
        nextQuestion();
        QTRY_VERIFY_WITH_TIMEOUT(!screen->object("senderQuestion1"), 10000);
        // A question that ran out declines the sender, and no message is stored.
        QCOMPARE(reply.get().status, 403);
        QCOMPARE(screen->state.messages()->count(), 0);
    }

    // "Always" lists the address in the Devices tab with when; Remove asks,
    // then the address is asked about again.
    void anAlwaysAcceptedAddressIsListedAndRemovable() {
        start();
        const std::string from = "127.0.4.3";
        auto first = sendText(from, "first");
        nextQuestion();
        screen->clickInTopDialog("alwaysAcceptButton");
        QCOMPARE(first.get().status, 200);
        QTRY_COMPARE(screen->text("acceptedAddress"), QString("127.0.4.3"));
        QVERIFY2(screen->text("acceptedWhen").startsWith("Accepted today "), qPrintable(screen->text("acceptedWhen")));
        QCOMPARE(screen->text("acceptedHeading"), QString("Always accepted"));
        // Once always accepted, the same address's next text gets 200 with no dialog opened.
        QCOMPARE(sendText(from, "second").get().status, 200);  // not asked
        QCOMPARE(asked, 1);

        QTRY_VERIFY(!screen->object("senderQuestion1"));  // its closing no longer takes the clicks
        screen->settle();
        // value(0) gives null when no Remove button is visible, which the QVERIFY below reports.
        QQuickItem* remove = screen->visibleItems("removeSenderButton").value(0);
        QVERIFY(remove);
        // The button's accessible name carries the address, so a screen reader tells one row's
        // Remove from another's.
        QCOMPARE(QAccessible::queryAccessibleInterface(remove)->text(QAccessible::Name), QString("Remove 127.0.4.3"));
        screen->click(remove);
        QObject* confirm = screen->object("removeSenderDialog");
        QTRY_VERIFY(confirm->property("opened").toBool());
        QCOMPARE(confirm->property("text").toString(),
                 QString("Stop always accepting from 127.0.4.3? What it sends next is treated as from any phone that "
                         "is not paired."));
        screen->clickInTopDialog("confirmButton");
        // After confirming, the address leaves the accepted list, and the heading goes with the
        // last entry.
        QTRY_COMPARE(screen->state.acceptedSenders()->count(), 0);
        QVERIFY(!screen->shown("acceptedHeading"));

        // After removal, the same address is asked about again, in the dialog senderQuestion2.
        auto third = sendText(from, "third");
        nextQuestion();
        screen->clickInTopDialog("declineButton");
        QCOMPARE(third.get().status, 403);
    }
};

QTEST_MAIN(SenderQuestionDialogTest)
#include "sender_question_dialog_test.moc"
