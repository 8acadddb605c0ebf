// The file-offer dialog, opened through the Frontend port as the core opens
// it and answered through its controls.

#include "qt_frontend.hpp"
#include "screen_fixture.hpp"
#include "window.hpp"

#include <QTest>

#include <optional>
#include <thread>

using namespace pelnor;
using pelnor::testing::Screen;

namespace {

FileOffer offer(const std::string& phone, std::vector<std::string> names) {
    FileOffer result{phone, {}};
    for (const std::string& name : names) result.files.push_back({name, "1024", "image/jpeg"});
    return result;
}

QStringList names(const std::vector<std::string>& list) {
    QStringList result;
    for (const std::string& name : list) result << QString::fromStdString(name);
    return result;
}

}  // namespace

class OfferDialogTest : public QObject {
    Q_OBJECT

    std::unique_ptr<Screen> screen;
    std::vector<std::pair<int, OfferResult>> answers;  // (offer number, result) in answer order
    // Count of offers opened so far. open() gives each new dialog the next number, starting at 1,
    // and that number matches the dialog's objectName suffix "offerDialog<n>"; init resets it for
    // every test function.
    int offered = 0;

    // Returns null once that dialog is gone, which is how the tests check that an answered or
    // withdrawn dialog has closed.
    QObject* dialog(int number) { return screen->object("offerDialog" + QString::number(number)); }

    // The number is taken before the call so the callback captures this offer's own number, and
    // answers can later tell which stacked dialog replied. Creating and opening the dialog is
    // asynchronous, so this waits until it exists and reports opened.
    void open(const FileOffer& fileOffer) {
        const int number = ++offered;
        screen->requests.offers()->offer(
            fileOffer, [this, number](OfferResult result) { answers.emplace_back(number, std::move(result)); });
        QTRY_VERIFY(dialog(number) && dialog(number)->property("opened").toBool());
    }

    // Searches only visible items: first "offerRow<row>" under this dialog's content item, then
    // the named control inside that row. A missing row aborts the test, while a missing control
    // comes back null through value(0).
    QQuickItem* rowControl(int offerNumber, int row, const QString& control) {
        QQuickItem* rowItem = screen
                                  ->visibleItems("offerRow" + QString::number(row),
                                                 dialog(offerNumber)->property("contentItem").value<QQuickItem*>())
                                  .value(0);
        if (!rowItem) qFatal("no row %d", row);
        return screen->visibleItems(control, rowItem).value(0);
    }

    // Reads the checked state of the row's tick box; rowControl must find a visible "offerCheck"
    // in that row.
    bool rowChecked(int offerNumber, int row) {
        return rowControl(offerNumber, row, "offerCheck")->property("checked").toBool();
    }

private slots:
    void initTestCase() { configureApplication(); }
    // Each test function gets a new window and empty answers, so dialogs and results from one test
    // never carry into the next.
    void init() {
        screen = std::make_unique<Screen>();
        answers.clear();
        offered = 0;
    }
    void cleanup() {
        // The screenshot is taken before the screen is destroyed, because grabbing it needs the
        // live window.
        if (QTest::currentTestFailed())
            screen->saveScreenshot(QString("OfferDialogTest_") + QTest::currentTestFunction());
        screen.reset();
    }

    void showsTitleRowsAndTextForms() {
        // The angle brackets in the phone name must appear literally in the title, which the
        // PlainText check backs up. The "null" size and type strings must pass through unchanged
        // into the details text.
        FileOffer fileOffer{"Pixel <7>", {{"a.jpg", "2048", "image/jpeg"}, {"b.txt", "null", "null"}}};
        open(fileOffer);
        QCOMPARE(screen->text("offerTitle"), QString("Android: Pixel <7> needs to send files"));
        QCOMPARE(screen->object("offerTitle")->property("textFormat").toInt(), int(Qt::PlainText));
        QCOMPARE(rowControl(1, 0, "offerName")->property("text").toString(), QString("a.jpg"));
        QCOMPARE(rowControl(1, 0, "offerDetails")->property("text").toString(),
                 QString("Size: 2048\nType: image/jpeg"));
        QCOMPARE(rowControl(1, 1, "offerDetails")->property("text").toString(), QString("Size: null\nType: null"));
    }

    void notDismissible() {
        open(offer("phone", {"a"}));
        // Escape and a click near the window's top-left corner are the usual ways to close a
        // popup; this dialog must survive both without answering.
        screen->pressEscape();
        screen->clickAt({3, 3});
        QVERIFY(dialog(1)->property("opened").toBool());
        QVERIFY(answers.empty());
    }

    void acceptsInOfferOrderWhateverTheClickOrder() {
        open(offer("phone", {"first", "second", "third"}));
        // Row 2 is ticked before row 0 is accepted, and accepting a row also ticks it. The result
        // still lists "first" and "third" in offer order.
        screen->click(rowControl(1, 2, "offerCheck"));
        screen->click(rowControl(1, 0, "offerAccept"));
        QVERIFY(rowChecked(1, 0) && !rowChecked(1, 1) && rowChecked(1, 2));
        screen->click("acceptSelectedButton");
        QTRY_VERIFY(screen->object("confirmSelectionDialog")->property("opened").toBool());
        QCOMPARE(screen->object("confirmSelectionDialog")->property("text").toString(),
                 QString("Are you sure you want to accept 2 selected files?"));
        screen->clickInTopDialog("confirmButton");
        QTRY_COMPARE(answers.size(), size_t(1));
        QCOMPARE(names(answers[0].second.acceptedFiles), (QStringList{"first", "third"}));
        QTRY_VERIFY(!dialog(1));
    }

    // Names that an object's own members bear are names like any other.
    void namesOfObjectMembersAreSelectedAndAccepted() {
        // Rows 1 and 4 share the name "toString". After select all, unticking row 2 (__proto__)
        // leaves rows 0, 1, 3 and 4 ticked. That is three distinct names, so the confirmation says
        // 3 and each accepted name appears once.
        open(offer("phone", {"constructor", "toString", "__proto__", "hasOwnProperty", "toString"}));
        screen->click("selectAllButton");
        for (int row = 0; row < 5; ++row) QVERIFY2(rowChecked(1, row), QByteArray::number(row));
        screen->click(rowControl(1, 2, "offerCheck"));
        QVERIFY(!rowChecked(1, 2) && rowChecked(1, 1) && rowChecked(1, 4));
        screen->click("acceptSelectedButton");
        QTRY_VERIFY(screen->object("confirmSelectionDialog")->property("opened").toBool());
        QCOMPARE(screen->object("confirmSelectionDialog")->property("text").toString(),
                 QString("Are you sure you want to accept 3 selected files?"));
        screen->clickInTopDialog("confirmButton");
        QTRY_COMPARE(answers.size(), size_t(1));
        QCOMPARE(names(answers[0].second.acceptedFiles), (QStringList{"constructor", "toString", "hasOwnProperty"}));
    }

    void duplicatesShareOneFlagAndAreAcceptedOnce() {
        open(offer("phone", {"same", "other", "same"}));
        // Accepting row 2 also ticks row 0 because both rows are "same", and rejecting row 0
        // unticks both. Ticking row 0 again selects one file, which is accepted once.
        screen->click(rowControl(1, 2, "offerAccept"));
        QVERIFY(rowChecked(1, 0) && rowChecked(1, 2) && !rowChecked(1, 1));
        screen->click(rowControl(1, 0, "offerReject"));
        QVERIFY(!rowChecked(1, 0) && !rowChecked(1, 2));
        screen->click(rowControl(1, 0, "offerCheck"));
        screen->click("acceptSelectedButton");
        QTRY_VERIFY(screen->object("confirmSelectionDialog")->property("opened").toBool());
        QCOMPARE(screen->object("confirmSelectionDialog")->property("text").toString(),
                 QString("Are you sure you want to accept 1 selected files?"));
        screen->clickInTopDialog("confirmButton");
        QTRY_COMPARE(answers.size(), size_t(1));
        QCOMPARE(names(answers[0].second.acceptedFiles), QStringList{"same"});
    }

    void selectAllAndClearAll() {
        open(offer("phone", {"a", "b"}));
        screen->click("selectAllButton");
        QVERIFY(rowChecked(1, 0) && rowChecked(1, 1));
        // The clear-all button is looked up under this dialog's content item only, because the
        // window uses the same name elsewhere.
        screen->click(
            screen->visibleItems("clearAllButton", dialog(1)->property("contentItem").value<QQuickItem*>()).first());
        QVERIFY(!rowChecked(1, 0) && !rowChecked(1, 1));
    }

    void acceptingNothingOnlyAsks() {
        // An empty offer with nothing ticked: accepting only shows the message bar, with no
        // confirmation and no answer.
        open(offer("phone", {}));
        screen->click("acceptSelectedButton");
        QCOMPARE(screen->messageBar(), QString("Please select at least one file"));
        QVERIFY(dialog(1)->property("opened").toBool());
        QVERIFY(!screen->object("confirmSelectionDialog")->property("visible").toBool());
        QVERIFY(answers.empty());
    }

    void rejectAllAnswersWithNoFiles() {
        // Rejecting still goes through a confirmation, even for an empty offer, and the answer
        // carries an empty file list.
        open(offer("phone", {}));
        screen->click("rejectAllButton");
        QTRY_VERIFY(screen->object("confirmRejectionDialog")->property("opened").toBool());
        QCOMPARE(screen->object("confirmRejectionDialog")->property("text").toString(),
                 QString("Are you sure you want to reject all files?"));
        screen->clickInTopDialog("confirmButton");
        QTRY_COMPARE(answers.size(), size_t(1));
        QVERIFY(answers[0].second.acceptedFiles.empty());
    }

    // Without the mouse: Tab reaches each row's tick, Space toggles it,
    // Ctrl+A ticks all, Enter asks to accept and Enter confirms.
    void keysSelectAndAccept() {
        open(offer("phone", {"a", "b", "c"}));
        // Presses Tab at most ten times until focus lands on a tick box. The bound stops the loop
        // if focus never gets there, and the next check shows the first box reached is row 0's.
        for (int i = 0; i < 10 && screen->focused()->objectName() != "offerCheck"; ++i) screen->press(Qt::Key_Tab);
        QCOMPARE(screen->focused()->objectName(), QString("offerCheck"));
        screen->press(Qt::Key_Space);
        QVERIFY(rowChecked(1, 0) && !rowChecked(1, 1));
        screen->press(Qt::Key_Return);
        QTRY_VERIFY(screen->object("confirmSelectionDialog")->property("opened").toBool());
        QCOMPARE(screen->object("confirmSelectionDialog")->property("text").toString(),
                 QString("Are you sure you want to accept 1 selected files?"));
        // Escape closes only the confirmation; the offer dialog and its one tick stay, so Ctrl+A
        // then ticks all three rows.
        screen->pressEscape();
        QTRY_VERIFY(!screen->object("confirmSelectionDialog")->property("visible").toBool());

        screen->press(Qt::Key_A, Qt::ControlModifier);
        QVERIFY(rowChecked(1, 0) && rowChecked(1, 1) && rowChecked(1, 2));
        screen->press(Qt::Key_Return);
        QTRY_VERIFY(screen->object("confirmSelectionDialog")->property("opened").toBool());
        screen->press(Qt::Key_Return);
        QTRY_COMPARE(answers.size(), size_t(1));
        QCOMPARE(names(answers[0].second.acceptedFiles), (QStringList{"a", "b", "c"}));
    }

    // Keys act on the dialog on top only.
    void keysGoToTheTopDialog() {
        open(offer("first phone", {"one"}));
        open(offer("second phone", {"two"}));
        // Ctrl+A reaches only the second, topmost dialog, so the first dialog's row stays
        // unticked.
        screen->press(Qt::Key_A, Qt::ControlModifier);
        QVERIFY(rowChecked(2, 0));
        QVERIFY(!rowChecked(1, 0));
        screen->press(Qt::Key_Return);
        // Each offer dialog holds its own confirmation with the same objectName, so this one is
        // looked up as a child of dialog 2.
        QObject* confirmation = dialog(2)->findChild<QObject*>("confirmSelectionDialog");
        QVERIFY(confirmation);
        QTRY_VERIFY(confirmation->property("opened").toBool());
        screen->press(Qt::Key_Return);
        QTRY_COMPARE(answers.size(), size_t(1));
        QCOMPARE(answers[0].first, 2);
        QCOMPARE(names(answers[0].second.acceptedFiles), QStringList{"two"});
        QTRY_VERIFY(!dialog(2));
        QVERIFY(dialog(1)->property("opened").toBool());
    }

    // Crosses both actions with the three ways out, giving six rows named like "accept cancel" or
    // "reject outside".
    void backingOutOfAConfirmationKeepsTheSelection_data() {
        QTest::addColumn<QString>("action");
        QTest::addColumn<QString>("how");
        for (const char* action : {"accept", "reject"}) {
            for (const char* how : {"cancel", "escape", "outside"}) {
                QTest::newRow((QString(action) + " " + how).toUtf8()) << QString(action) << QString(how);
            }
        }
    }
    void backingOutOfAConfirmationKeepsTheSelection() {
        QFETCH(QString, action);
        QFETCH(QString, how);
        open(offer("phone", {"a", "b"}));
        // Only row 1 is ticked before asking, so the check after backing out can tell a kept
        // selection from a reset or a select-all.
        screen->click(rowControl(1, 1, "offerCheck"));
        const QString confirmation = action == "accept" ? "confirmSelectionDialog" : "confirmRejectionDialog";
        screen->click(action == "accept" ? "acceptSelectedButton" : "rejectAllButton");
        QTRY_VERIFY(screen->object(confirmation)->property("opened").toBool());
        if (how == "cancel") screen->clickInTopDialog("cancelButton");
        if (how == "escape") screen->pressEscape();
        if (how == "outside") screen->clickAt({3, 3});
        // The confirmation must close while the offer dialog, its selection and the empty answer
        // list all stay unchanged.
        QTRY_VERIFY(!screen->object(confirmation)->property("visible").toBool());
        QVERIFY(dialog(1)->property("opened").toBool());
        QVERIFY(!rowChecked(1, 0) && rowChecked(1, 1));
        QVERIFY(answers.empty());
    }

    void stackedOffersAreAnsweredInReverseOrder() {
        open(offer("first phone", {"one"}));
        screen->click("rejectAllButton");
        QTRY_VERIFY(screen->object("confirmRejectionDialog")->property("opened").toBool());
        open(offer("second phone", {"two"}));  // over the first dialog and its confirmation

        screen->click(rowControl(2, 0, "offerAccept"));
        screen->clickInTopDialog("acceptSelectedButton");
        // Two confirm buttons are visible: the first offer's rejection confirmation underneath,
        // and the second offer's acceptance confirmation on top. clickInTopDialog picks the top
        // one.
        QTRY_VERIFY(screen->visibleItems("confirmButton").size() >= 2);
        screen->clickInTopDialog("confirmButton");
        QTRY_COMPARE(answers.size(), size_t(1));
        QCOMPARE(answers[0].first, 2);
        QCOMPARE(names(answers[0].second.acceptedFiles), QStringList{"two"});
        QTRY_VERIFY(!dialog(2));

        // Back at the first offer's confirmation, still open.
        screen->clickInTopDialog("confirmButton");
        // Offer 1 is answered with no files because its open confirmation was for rejecting all.
        QTRY_COMPARE(answers.size(), size_t(2));
        QCOMPARE(answers[1].first, 1);
        QVERIFY(answers[1].second.acceptedFiles.empty());
    }

    void aWithdrawnOfferClosesItsDialogAndConfirmationAndNothingElse() {
        // The frontend shares the screen's state, requests and desktop, so withdrawOffer acts on
        // the dialogs opened through screen->requests.
        QtFrontend frontend(screen->state, screen->requests, screen->desktop);
        FileOffer first = offer("first phone", {"one"});
        // Explicit ids let withdrawOffer target the first offer while the second stays open.
        first.id = 11;
        FileOffer second = offer("second phone", {"two"});
        second.id = 12;
        open(first);
        screen->click("rejectAllButton");
        QTRY_VERIFY(screen->object("confirmRejectionDialog")->property("opened").toBool());
        open(second);  // over the first dialog and its confirmation

        // Withdrawal comes from another thread, as from the service. After the join, the UI thread
        // handles it and the QTRY waits for that. Offer 1 is answered with no files, its dialog
        // and rejection confirmation close, and one offer stays waiting.
        std::thread service([&] {
            frontend.withdrawOffer(11);
            frontend.withdrawOffer(99);  // unknown: nothing happens
        });
        service.join();
        QTRY_VERIFY(!dialog(1));
        QCOMPARE(answers.size(), size_t(1));
        QCOMPARE(answers[0].first, 1);
        QVERIFY(answers[0].second.acceptedFiles.empty());
        QVERIFY(screen->visibleItems("confirmButton").isEmpty());
        QVERIFY(dialog(2)->property("opened").toBool());
        QCOMPARE(screen->requests.offers()->waiting(), 1);

        // The other offer still answers through its own controls, once.
        screen->click(rowControl(2, 0, "offerAccept"));
        screen->clickInTopDialog("acceptSelectedButton");
        QTRY_VERIFY(!screen->visibleItems("confirmButton").isEmpty());
        screen->clickInTopDialog("confirmButton");
        QTRY_COMPARE(answers.size(), size_t(2));
        QCOMPARE(names(answers[1].second.acceptedFiles), QStringList{"two"});
        frontend.withdrawOffer(12);  // already answered: nothing happens
        // A short wait gives a late answer time to arrive before the count is checked again.
        QTest::qWait(50);
        QCOMPARE(answers.size(), size_t(2));
        // Their dialogs closed, the offers' files go.
        QTRY_VERIFY(!dialog(2));
        // Once both offers are answered and their dialogs closed, no OfferFilesModel remains under
        // the offers object.
        QTRY_VERIFY(screen->requests.offers()->findChildren<OfferFilesModel*>().isEmpty());
    }

    void frontendCarriesTheOfferFromTheServiceThreadAndAnswersOnTheUiThread() {
        QtFrontend frontend(screen->state, screen->requests, screen->desktop);
        std::optional<OfferResult> result;
        std::thread::id answeredOn;
        std::thread service([&] {
            // The offer enters from a separate thread. The dialog opens on the UI thread, and the
            // callback records which thread it runs on.
            frontend.offerFiles(offer("phone", {"x"}), [&](OfferResult r) {
                answeredOn = std::this_thread::get_id();
                result = std::move(r);
            });
        });
        service.join();
        // The offer did not go through open(), so the counter is set by hand to make dialog(1)
        // name this dialog.
        offered = 1;
        QTRY_VERIFY(dialog(1) && dialog(1)->property("opened").toBool());
        screen->click("selectAllButton");
        screen->click("acceptSelectedButton");
        QTRY_VERIFY(screen->object("confirmSelectionDialog")->property("opened").toBool());
        screen->clickInTopDialog("confirmButton");
        QTRY_VERIFY(result.has_value());
        QCOMPARE(names(result->acceptedFiles), QStringList{"x"});
        // The answer arrived on this test thread, the UI thread, and not on the joined service
        // thread.
        QVERIFY(answeredOn == std::this_thread::get_id());
    }
};

QTEST_MAIN(OfferDialogTest)
#include "offer_dialog_test.moc"
