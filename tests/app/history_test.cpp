// The kept history in the window: restored rows look as if they had just
// arrived, a long text shows cut with its whole length and copies whole from
// the history, the window holds no more texts than the history keeps, a file
// gone from its path shows as missing, and the user's clears, deletions and
// removals reach the database (a real file in a temporary directory,
// reopened to check).

#include "history/history_store.hpp"
#include "qt_frontend.hpp"
#include "screen_fixture.hpp"
#include "text/utf8_start.hpp"
#include "texts.hpp"
#include "window.hpp"

#include <QFont>
#include <QTest>

#include <fstream>

using namespace pelnor;
using pelnor::testing::Screen;

namespace {

// Creates any missing parent folders, then writes the four bytes "data", which is why
// present.jpg's stored size reads "4 B".
void writeFile(const std::filesystem::path& path) {
    std::filesystem::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << "data";
}

// Reads each item's "text" property, keeping the order in which the items are passed.
QStringList itemTexts(const QList<QQuickItem*>& items) {
    QStringList result;
    for (QQuickItem* item : items) result << item->property("text").toString();
    return result;
}

// Collects each stored message's preview, in the history's order, so only short texts compare as
// their whole wording.
QStringList storedTexts(const History& history) {
    QStringList result;
    for (const StoredMessage& message : history.messages) result << QString::fromStdString(message.preview);
    return result;
}

QStringList storedNames(const History& history) {
    QStringList result;
    for (const StoredFile& file : history.files) result << QString::fromStdString(file.name);
    return result;
}

// A Log whose two sinks drop every line, so the stores used here print nothing.
const Log quiet{[](std::string_view) {}, [](std::string_view) {}};

// 1 MiB, most of it three-byte characters, so the cut falls inside one.
std::string longText() {
    // Twelve ASCII bytes come first, then three-byte characters are added while another one still
    // fits within 1 MiB.
    std::string text = "A long one: ";
    while (text.size() + 3 <= 1 << 20) text += "\u20ac";
    // The loop stops one byte short, at 12 + 3 × 349521 = 1048575 bytes, so one '.' brings the
    // text to exactly 1 << 20.
    text.resize(1 << 20, '.');
    return text;
}

// Passes the length explicitly, because a string_view need not end in a null byte.
QString fromUtf8(std::string_view text) { return QString::fromUtf8(text.data(), qsizetype(text.size())); }

// What its row shows of longText().
QString longTextRow() { return fromUtf8(utf8Start(longText(), textPreviewBytes)) + "\u2026 (1.0 MB in all)"; }

}  // namespace

// Every test starts from the same earlier run, in a fresh temporary directory that init creates
// and cleanup removes.
class HistoryTest : public QObject {
    Q_OBJECT

    std::unique_ptr<QTemporaryDir> data;
    std::unique_ptr<Screen> screen;
    // Owned by the test and handed to the window's actions by reference, so it must outlive the
    // screen.
    std::unique_ptr<HistoryStore> store;

    // The database lives inside the temporary directory, so no test sees another's history.
    std::filesystem::path databaseFile() const {
        return std::filesystem::path(data->filePath("history.sqlite3").toStdString());
    }
    std::filesystem::path present() const { return screen->downloads() / "present.jpg"; }

    // A history from an earlier run: three texts (one a link), a file still
    // there and one gone. Then the window opens over it, as at start.
    void openOverEarlierRun() {
        // Written before the history is restored, so the first look for missing files finds
        // present.jpg on disk.
        writeFile(present());
        {
            // This store goes out of scope at the closing brace, before the second store opens the
            // same file, as a closed earlier run would.
            HistoryStore earlier(databaseFile(), quiet);
            earlier.addMessage("hello", 1, "10.0.0.2");
            earlier.addMessage("https://example.org/page", 2, "10.0.0.2");
            earlier.addMessage("Received file: present.jpg (4 B)", 3, "10.0.0.2");
            // Kept from the same sender at the same moment, 3, as its note on the line above,
            // which is the pairing a restored file's note is matched by.
            earlier.storeFile("present.jpg", {present().string(), "4 B", "1 KB", "2 KB"}, 3, "10.0.0.2");
            // Nothing is ever written at this path, so this row is the one shown as missing.
            earlier.storeFile("gone.txt", {(screen->downloads() / "gone.txt").string(), "9 B", "1 KB", "2 KB"}, 4,
                              "10.0.0.3");
        }
        store = std::make_unique<HistoryStore>(databaseFile(), quiet);
        screen->actions->keepHistoryIn(*store);
        screen->state.restore(store->takeRestored());
    }

    // A long text, as it arrives (through the window's queue, with its id in
    // the history) or restored at a start after it arrived.
    void receiveLongText(bool restored) {
        const std::string text = longText();
        // The id returned here goes with the update, tying the window's row to its history entry,
        // which is where the whole text is copied from.
        const std::int64_t id = store->addMessage(text, 5, "10.0.0.2");
        if (restored) {
            // Flushed before the store is replaced, so the reopened store restores the long text
            // along with the earlier three.
            store->flush();
            store = std::make_unique<HistoryStore>(databaseFile(), quiet);
            screen->actions->keepHistoryIn(*store);
            // Clears only the window's rows, so the restore that follows yields four rows rather
            // than seven.
            screen->state.clearMessages();
            screen->state.restore(store->takeRestored());
        } else {
            // The update reaches the state through the window's queue and lands later, hence the
            // wait for four rows.
            QtFrontend frontend(screen->state, screen->requests, screen->desktop);
            frontend.update(StateUpdate{.appendedMessage = text, .messageId = id});
            QTRY_COMPARE(screen->state.messages()->count(), 4);
        }
    }

    // Copies the last text with the keys, as from the list.
    void copyLastText() {
        screen->selectTab(1);
        screen->press(Qt::Key_2, Qt::ControlModifier);
        // Presses Down count − 1 times, so from the first row it ends on the last: with four
        // texts, three presses.
        for (int row = 1; row < screen->state.messages()->count(); ++row) screen->press(Qt::Key_Down);
        screen->press(Qt::Key_C, Qt::ControlModifier);
    }

    // What the database holds once everything queued is written.
    History reopened() {
        // Queued writes are flushed first; a fresh store then reads what the file holds.
        store->flush();
        return HistoryStore(databaseFile(), quiet).takeRestored();
    }

private slots:
    void initTestCase() { configureApplication(); }
    void init() {
        data = std::make_unique<QTemporaryDir>();
        screen = std::make_unique<Screen>();
        openOverEarlierRun();
    }
    void cleanup() {
        if (QTest::currentTestFailed()) screen->saveScreenshot(QString("HistoryTest_") + QTest::currentTestFunction());
        screen.reset();  // the actions refer to the store
        // Reset before the directory that holds its database file.
        store.reset();
        data.reset();
    }

    void restoredRowsLookAsIfTheyHadJustArrived() {
        QCOMPARE(screen->state.messages()->count(), 3);
        QCOMPARE(screen->state.files()->count(), 2);
        screen->selectTab(1);
        const QList<QQuickItem*> rows = screen->visibleItems("messageText");
        QCOMPARE(itemTexts(rows),
                 (QStringList{"hello", "https://example.org/page", "Received file: present.jpg (4 B)"}));
        // Only the link row is underlined.
        QCOMPARE(rows[1]->property("font").value<QFont>().underline(), true);
        QCOMPARE(rows[0]->property("font").value<QFont>().underline(), false);

        screen->selectTab(2);
        QCOMPARE(itemTexts(screen->visibleItems("fileName")), (QStringList{"present.jpg", "gone.txt"}));
        QCOMPARE(itemTexts(screen->visibleItems("fileSize")), (QStringList{"Size: 4 B", "Size: 9 B"}));
    }

    void aLongTextShowsCutAndCopiesWhole_data() {
        QTest::addColumn<bool>("restored");
        QTest::newRow("as it arrives") << false;
        QTest::newRow("restored") << true;
    }
    void aLongTextShowsCutAndCopiesWhole() {
        QFETCH(bool, restored);
        receiveLongText(restored);
        QCOMPARE(screen->state.messages()->count(), 4);
        // The last row shows the first textPreviewBytes bytes, cut on a character boundary, an
        // ellipsis and the whole size.
        QCOMPARE(screen->state.messages()->textAt(3), longTextRow());
        QCOMPARE(screen->state.messages()->textAt(0), QString("hello"));
        copyLastText();
        // The whole 1 MiB text is copied, not the shown start.
        QCOMPARE(screen->desktop.copied, QStringList{fromUtf8(longText())});
        QCOMPARE(screen->messageBar(), QString("Message copied to clipboard"));
        QCOMPARE(itemTexts(screen->visibleItems("messageText")).last(), longTextRow());
    }

    void aLongTextTheHistoryNoLongerHoldsCopiesWhatItShows() {
        receiveLongText(false);
        // Empties the history but not the window, so the row no longer has a whole text behind it.
        store->clearMessages();
        copyLastText();
        QCOMPARE(screen->desktop.copied, QStringList{fromUtf8(utf8Start(longText(), textPreviewBytes))});
        QCOMPARE(screen->messageBar(), QString("Only the start of the message is kept; copied that"));
    }

    // The oldest leave the window as they leave the history.
    void theWindowHoldsAsManyTextsAsTheHistoryKeeps() {
        const int kept = static_cast<int>(HistoryLimits{}.messages);
        // Appends m3 through m(kept + 1), kept − 1 texts, onto the three restored: kept + 2 in
        // all. The two oldest, "hello" and the link, therefore leave.
        for (int i = 3; i < kept + 2; ++i) screen->state.apply(StateUpdate{.appendedMessage = "m" + std::to_string(i)});
        QCOMPARE(screen->state.messages()->count(), kept);
        QCOMPARE(screen->state.messages()->textAt(0), QString("Received file: present.jpg (4 B)"));
        QCOMPARE(screen->state.messages()->textAt(kept - 1), QString("m%1").arg(kept + 1));
    }

    void aMissingFileCanOnlyLeaveTheList() {
        screen->selectTab(2);
        // Missing is looked up on a worker, so the mark appears only after a wait.
        QTRY_COMPARE(screen->visibleItems("fileMissing").size(), 1);
        const QList<QQuickItem*> rows = screen->visibleItems("expandArea");
        // The second row is gone.txt.
        screen->click(rows[1]);
        QQuickItem* open = screen->visibleItems("openButton").first();
        QQuickItem* share = screen->visibleItems("shareButton").first();
        QVERIFY(!open->isEnabled());
        QVERIFY(!share->isEnabled());
        // Clicking the disabled button reveals nothing.
        screen->click(open);
        QVERIFY(screen->desktop.revealed.isEmpty());
        QVERIFY(screen->visibleItems("deleteButton").isEmpty());

        screen->click("removeButton");
        QCOMPARE(itemTexts(screen->visibleItems("fileName")), QStringList{"present.jpg"});
        QCOMPARE(storedNames(reopened()), QStringList{"present.jpg"});
        QVERIFY(std::filesystem::exists(present()));
    }

    void aFileRemovedWhileRunningShowsAsMissingWhenTheListShowsAgain() {
        screen->selectTab(2);
        QTRY_COMPARE(screen->visibleItems("fileMissing").size(), 1);
        std::filesystem::remove(present());
        // Leaving the files tab and coming back makes the list look at the disk again.
        screen->selectTab(0);
        screen->selectTab(2);
        QTRY_COMPARE(screen->visibleItems("fileMissing").size(), 2);
        // Written again, so the next look finds it present.
        writeFile(present());  // and back again
        screen->selectTab(0);
        screen->selectTab(2);
        QTRY_COMPARE(screen->visibleItems("fileMissing").size(), 1);
    }

    void clearsAndDeletionsReachTheHistory_data() {
        QTest::addColumn<QString>("action");
        QTest::addColumn<QStringList>("messages");
        QTest::addColumn<QStringList>("files");
        const QStringList allTexts{"hello", "https://example.org/page", "Received file: present.jpg (4 B)"};
        QTest::newRow("clear messages") << "clearMessages" << QStringList{} << QStringList{"present.jpg", "gone.txt"};
        QTest::newRow("clear files") << "clearFiles" << allTexts << QStringList{};
        QTest::newRow("delete a file") << "deleteFile" << allTexts << QStringList{"gone.txt"};
    }
    void clearsAndDeletionsReachTheHistory() {
        QFETCH(QString, action);
        QFETCH(QStringList, messages);
        QFETCH(QStringList, files);
        if (action == "deleteFile") {
            screen->selectTab(2);
            // The first row is present.jpg, so deleting it removes both its history entry and the
            // file on disk.
            screen->click(screen->visibleItems("expandArea").first());
            screen->click("deleteButton");
            // The dialog must be open before its confirm button is clicked, and must have closed
            // before the disk and history are checked.
            QTRY_VERIFY(screen->object("deleteFileDialog")->property("opened").toBool());
            screen->clickInTopDialog("confirmButton");
            QTRY_VERIFY(!screen->object("deleteFileDialog")->property("visible").toBool());
            QVERIFY(!std::filesystem::exists(present()));
        } else {
            const bool clearingMessages = action == "clearMessages";
            screen->selectTab(clearingMessages ? 1 : 2);
            screen->click(screen->visibleItems("clearAllButton").first());
            const QString dialog = clearingMessages ? "clearMessagesDialog" : "clearFilesDialog";
            QTRY_VERIFY(screen->object(dialog)->property("opened").toBool());
            screen->clickInTopDialog("confirmButton");
            QTRY_VERIFY(!screen->object(dialog)->property("visible").toBool());
        }
        // The database is reopened only after the dialog closes, so what it holds reflects the
        // confirmed action.
        const History after = reopened();
        QCOMPARE(storedTexts(after), messages);
        QCOMPARE(storedNames(after), files);
    }
};

QTEST_MAIN(HistoryTest)
#include "history_test.moc"
