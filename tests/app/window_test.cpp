// The window offscreen, driven through ScreenState and ScreenRequests, clicked like a user.
// A failing test leaves a picture of the window next to the test binary.

#include "window.hpp"
#include "config.hpp"
#include "files/path_text.hpp"
#include "pairing/pairing.hpp"
#include "qt_frontend.hpp"
#include "screen_fixture.hpp"
#include "service.hpp"
#include "sharing/shared_items.hpp"

#include <boost/asio/io_context.hpp>
#include <boost/asio/post.hpp>

#include <QAccessible>
#include <QApplication>
#include <QClipboard>
#include <QDialogButtonBox>
#include <QFile>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QGuiApplication>
#include <QLineEdit>
#include <QListView>
#include <QProcess>
#include <QPushButton>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QTest>

#include <unistd.h>
#include <algorithm>
#include <fstream>
#include <future>
#include <optional>
#include <thread>

using namespace pelnor;
using pelnor::testing::Screen;

namespace {

// Builds an update that sets only isServerRunning, so one apply() puts the status card into its
// running state without touching the lists.
StateUpdate running() {
    StateUpdate update;
    update.isServerRunning = true;
    return update;
}

// Each call builds an update that appends one message with `text`. Several applies in a row add
// that many messages, in order, which the count checks rely on.
StateUpdate message(const std::string& text) {
    StateUpdate update;
    update.appendedMessage = text;
    return update;
}

StateUpdate storedFile(const std::string& name, const std::string& path, const std::string& size = "1.0 KB") {
    StateUpdate update;
    update.storedFile = {name, FileInfo{path, size, "2.0 MB", "3.0 MB"}};
    return update;
}

// Makes any missing parent folders first, so a nested path such as Album/Day 1/x.jpg can be
// written. The temporary stream is flushed and closed at the end of the statement, so the bytes
// are on disk before the caller's next line.
void writeFile(const std::filesystem::path& path, const std::string& bytes = "data") {
    std::filesystem::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << bytes;
}

// The folder chooser that "Change…" opened, once it shows.
QFileDialog* openChooser() {
    // Returns the first visible QFileDialog among the top-level widgets, skipping a hidden one
    // left from an earlier chooser. It returns null when none shows, which lets QTRY_VERIFY poll
    // until the chooser appears and lets a scope guard reject a chooser left open.
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        if (auto* chooser = qobject_cast<QFileDialog*>(widget); chooser && chooser->isVisible()) return chooser;
    }
    return nullptr;
}

// How a user picks a folder in Qt's own chooser.
enum class Pick { TypeAndChoose, TypeAndEnter, ClickAndChoose };

// Picks `folder` (for ClickAndChoose, one the chooser lists) as a user does:
// typing its path or clicking it in the list, then "Choose" or Enter.
void pickInChooser(QFileDialog& chooser, const QString& folder, Pick how) {
    // Finds the parts of Qt's widget-based dialog by its own object names. The Open role button of
    // the button box is the one that accepts the pick.
    auto* name = chooser.findChild<QLineEdit*>("fileNameEdit");
    auto* choose = chooser.findChild<QDialogButtonBox*>("buttonBox")->button(QDialogButtonBox::Open);
    QVERIFY(name && choose);
    if (how == Pick::ClickAndChoose) {
        // The list or the detailed view, whichever the chooser shows.
        QAbstractItemView* view = chooser.findChild<QListView*>("listView");
        // In the detailed mode the list view is hidden, so the tree view takes its place as the
        // view to click in.
        if (!view->isVisible()) view = chooser.findChild<QAbstractItemView*>("treeView");
        // The dialog's own QFileSystemModel: index(path) gives the folder's row in whichever view
        // is shown.
        auto* model = chooser.findChild<QFileSystemModel*>();
        QVERIFY(view && model);
        // The listing is read in the background: wait for the folder's row.
        QTRY_VERIFY(view->visualRect(model->index(folder)).isValid());
        // visualRect is in viewport coordinates, so the click goes to the viewport, at the centre
        // of the folder's row.
        QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, view->visualRect(model->index(folder)).center());
        // Selecting a folder copies its last name part into the name field. Waiting for that
        // confirms that the click took before the accept button is pressed.
        QTRY_COMPARE(name->text(), QFileInfo(folder).fileName());
        QTest::mouseClick(choose, Qt::LeftButton);
        return;
    }
    // The field needs the focus so that the key events keyClicks sends, one per character of the
    // full path, end up in it.
    name->setFocus();
    QTest::keyClicks(name, folder);
    // The accept button may turn enabled only after the dialog has checked the typed path, so this
    // is polled before pressing it.
    QTRY_VERIFY(choose->isEnabled());
    // In the TypeAndEnter case, Return in the name field accepts the dialog in place of the
    // button.
    if (how == Pick::TypeAndChoose) QTest::mouseClick(choose, Qt::LeftButton);
    else QTest::keyClick(name, Qt::Key_Return);
}

// The row is moved into the update. Applying a row whose id is already shown updates that row in
// place instead of adding one, as the transfer tests check.
StateUpdate transfer(TransferRow row) {
    StateUpdate update;
    update.transfer = std::move(row);
    return update;
}

// Removes the transfer row with this id. Once the last row is gone, the whole transfer panel
// hides.
StateUpdate transferGone(std::uint64_t id) {
    StateUpdate update;
    update.removedTransfer = id;
    return update;
}

// Reads each item's "text" property in list order. An item without such a property gives an
// invalid QVariant and so an empty string.
QStringList texts(const QList<QQuickItem*>& items) {
    QStringList result;
    for (QQuickItem* item : items) result << item->property("text").toString();
    return result;
}

}  // namespace

// A real service behind the screen's window, on its own thread, that binds
// nothing while the test runs.
class ServiceBehind {
public:
    // Members are built in declaration order, not initializer order: frontend, log, service,
    // thread. So m_log exists when m_service takes it, and run() starts only once the service is
    // fully built.
    explicit ServiceBehind(Screen& screen)
        : m_frontend(screen.state, screen.requests, screen.desktop),
          m_service(configFor(screen), m_frontend, m_log),
          m_thread([this] { m_service.run(); }) {}
    // stop() comes before join(), so that join() waits for run() to end after the stop request
    // rather than while it still runs.
    ~ServiceBehind() {
        m_service.stop();
        m_thread.join();
    }
    // The thread's lambda holds `this`, so the object must stay where it is for its whole life.
    // Copying is deleted for that reason.
    ServiceBehind(const ServiceBehind&) = delete;
    ServiceBehind& operator=(const ServiceBehind&) = delete;

    // Gives tests the Service itself. Calls into it that touch its state go through onService, so
    // they run on its own thread.
    Service& service() { return m_service; }
    // `work`'s result, run on the service's thread as its handlers run.
    template <typename Work>
    auto onService(Work work) {
        // The promise is typed by work's result, and set_value(work()) needs an argument, so
        // `work` must return a non-void value.
        std::promise<decltype(work())> done;
        // The handler runs on the service thread. Capturing `done` and `work` by reference holds
        // because get() below blocks this thread until the handler has run.
        boost::asio::post(m_service.ioContext(), [&] { done.set_value(work()); });
        // Blocks until the handler has set the value. If the io_context were no longer running
        // handlers, this call would never return.
        return done.get_future().get();
    }

private:
    // Only the download folder and the start delay are set; every other ServiceConfig field keeps
    // its default.
    static ServiceConfig configFor(Screen& screen) {
        ServiceConfig config;
        config.downloadDirectory = screen.downloads();
        config.startDelay = std::chrono::milliseconds(60000);  // nothing binds during the test
        return config;
    }

    // The bridge through which the service feeds the screen's state, requests and desktop, just as
    // the real window is fed.
    QtFrontend m_frontend;
    // Both log sinks discard their text. The field is declared before m_service, so it is built in
    // time to be handed to the service's constructor.
    const Log m_log{[](std::string_view) {}, [](std::string_view) {}};
    Service m_service;
    // Declared last, so it is built last and starts running the service only after every other
    // member exists.
    std::thread m_thread;
};

// A QtTest object: each private slot is a test function, and a slot ending in _data supplies the
// rows that the slot of the same name is run once for.
class WindowTest : public QObject {
    Q_OBJECT

    std::unique_ptr<Screen> screen;

private slots:
    // Runs once before the first test, before any Screen is built.
    void initTestCase() { configureApplication(); }
    // Runs before every test and every data row, so no window state carries over between them.
    void init() { screen = std::make_unique<Screen>(); }

    // Runs after each test or row, whether it passed or failed. The screenshot is taken before
    // reset(), since reset() destroys the window.
    void cleanup() {
        if (QTest::currentTestFailed()) {
            // For example, a failing "zero" row of percentText is saved as
            // WindowTest_percentText_zero. A test without data rows has a null data tag and gets
            // no suffix.
            const QString tag = QTest::currentDataTag() ? QString("_") + QTest::currentDataTag() : QString();
            screen->saveScreenshot(QString("WindowTest_") + QTest::currentTestFunction() + tag);
        }
        screen.reset();
    }

    // Only the running flag is applied, so every other value shows as it starts out: disconnected,
    // no transfer, and the empty Devices tab.
    void firstFrameShowsRunningServerDisconnectedAndEmptyLists() {
        screen->state.apply(running());
        QCOMPARE(screen->window()->title(), QString("Pelnor"));
        QCOMPARE(screen->text("title"), QString("Pelnor"));
        QCOMPARE(screen->text("statusTitle"), QString("Server Running"));
        QCOMPARE(screen->text("statusSubtitle"), QString("Your device is discoverable and ready to share files"));
        QCOMPARE(screen->text("connectionText"), QString("Disconnected"));
        // The four tab counts, in tab order: devices, messages, files, shared.
        QCOMPARE(texts(screen->visibleItems("count")), (QStringList{"0", "0", "0", "0"}));
        QVERIFY(!screen->shown("transferPanel"));
        QCOMPARE(screen->text("emptyTitle"), QString("No devices discovered"));
        QCOMPARE(screen->text("emptySubtitle"), QString("Waiting for nearby devices to connect..."));
    }

    // Both flags arrive in one update, and each controls its own element independently: the badge
    // follows isConnected, the status card follows isServerRunning.
    void badgeAndStatusFollowTheFlags() {
        StateUpdate update;
        update.isConnected = true;
        update.isServerRunning = false;
        screen->state.apply(update);
        QCOMPARE(screen->text("connectionText"), QString("Connected"));
        QCOMPARE(screen->text("statusTitle"), QString("Server Offline"));
        QCOMPARE(screen->text("statusSubtitle"), QString("Start server to begin file sharing"));
    }

    // Each row gives the progress in percent, the text shown, and the fraction of the track that
    // should be filled. The binary row matters because 0.15 is stored just below 0.15, so plain
    // rounding would give "0.1%" where "0.2%" is expected.
    void percentText_data() {
        QTest::addColumn<double>("progress");
        QTest::addColumn<QString>("shown");
        QTest::addColumn<double>("filled");
        QTest::newRow("zero") << 0.0 << "0.0%" << 0.0;
        QTest::newRow("full") << 100.0 << "100.0%" << 1.0;
        QTest::newRow("half rounds up") << 12.25 << "12.3%" << 0.1225;
        QTest::newRow("one decimal kept") << 42.5 << "42.5%" << 0.425;
        QTest::newRow("binary half rounds up") << 0.15 << "0.2%" << 0.0015;
    }
    // Runs once per row of percentText_data; the row's progress feeds a single transfer with id 1.
    void percentText() {
        QFETCH(double, progress);
        QFETCH(QString, shown);
        QFETCH(double, filled);
        screen->state.apply(transfer({.id = 1, .progress = progress, .speed = "1.0 MB/s"}));
        QVERIFY(screen->shown("transferPanel"));
        QCOMPARE(screen->text("percentText"), shown);
        // The track, not the fill, carries the progress bar's accessibility. Its name is
        // "Receiving file, " followed by the shown percent text.
        QAccessibleInterface* bar = QAccessible::queryAccessibleInterface(screen->item("progressTrack"));
        QCOMPARE(bar->role(), QAccessible::ProgressBar);
        QCOMPARE(bar->text(QAccessible::Name), "Receiving file, " + shown);
        QCOMPARE(bar->text(QAccessible::Description), QString("Speed: 1.0 MB/s"));
        // Only checked where Qt offers a value interface. The value is in percent, from 0 up to
        // 100, not a fraction.
        if (QAccessibleValueInterface* value = bar->valueInterface()) {  // where Qt reads values of progress bars
            QCOMPARE(value->currentValue().toDouble(), progress);
            QCOMPARE(value->maximumValue().toDouble(), 100.0);
        }
        // The fill's share of the track's width. The tolerance of 0.002 accepts, for the 0.1225
        // row, any width between 0.1205 and 0.1245.
        const double width = screen->item("progressFill")->width() / screen->item("progressTrack")->width();
        QVERIFY2(qAbs(width - filled) < 0.002, qPrintable(QString::number(width)));
    }

    // The first apply has no maxSpeed, so the max badge stays hidden. The second apply reuses id
    // 1, so it updates the same row instead of adding one.
    void maxBadgeOnlyOnceMaxSpeedIsKnown() {
        TransferRow row{.id = 1, .speed = "1.5 MB/s"};
        screen->state.apply(transfer(row));
        QCOMPARE(screen->text("speedBadge"), QString("Speed: 1.5 MB/s"));
        QVERIFY(!screen->shown("maxBadge"));

        row.maxSpeed = "2.0 MB/s";
        screen->state.apply(transfer(row));
        QVERIFY(screen->shown("maxBadge"));
        QCOMPARE(screen->text("maxBadge"), QString("Max: 2.0 MB/s"));

        // Removing the only transfer hides the whole panel, not just the row.
        screen->state.apply(transferGone(1));
        QVERIFY(!screen->shown("transferPanel"));
    }

    // Two phones at once: a row each, named with its file and sender, each
    // with its own figures; one alone again looks as a single upload does.
    void eachUploadHasItsOwnRowUntilItGoes() {
        // One transfer alone gets the generic title and no sender line, whatever its file name and
        // sender.
        screen->state.apply(transfer({.id = 7, .fileName = "video.mp4", .sender = "192.168.1.20", .progress = 26.6}));
        QCOMPARE(texts(screen->visibleItems("transferTitle")), QStringList{"Receiving File..."});
        QVERIFY(screen->visibleItems("transferSender").isEmpty());

        // A second id makes two rows. Both titles switch to their file names, and each gets a
        // "From" line with its sender.
        screen->state.apply(transfer({.id = 8, .fileName = "photo.jpg", .sender = "192.168.1.21", .progress = 11.9}));
        QCOMPARE(texts(screen->visibleItems("transferTitle")), (QStringList{"video.mp4", "photo.jpg"}));
        QCOMPARE(texts(screen->visibleItems("transferSender")),
                 (QStringList{"From 192.168.1.20", "From 192.168.1.21"}));
        QCOMPARE(texts(screen->visibleItems("percentText")), (QStringList{"26.6%", "11.9%"}));

        // The second ends and fails; the first goes on, its figures its own.
        screen->state.apply(transfer(
            {.id = 8, .fileName = "photo.jpg", .sender = "192.168.1.21", .stage = TransferRow::Stage::Failed}));
        // Sent after the failure of id 8; id 7 still shows its own new figure while the failed row
        // shows "Failed" in place of a percent.
        screen->state.apply(transfer({.id = 7, .fileName = "video.mp4", .sender = "192.168.1.20", .progress = 30.1}));
        QCOMPARE(texts(screen->visibleItems("percentText")), (QStringList{"30.1%", "Failed"}));

        // With one row left, the generic title comes back and the sender line goes.
        screen->state.apply(transferGone(8));
        QCOMPARE(texts(screen->visibleItems("transferTitle")), QStringList{"Receiving File..."});
        QCOMPARE(texts(screen->visibleItems("percentText")), QStringList{"30.1%"});
        screen->state.apply(transferGone(7));
        QVERIFY(!screen->shown("transferPanel"));
    }

    // A shared file a paired phone downloads: the same panel, words the
    // other way round; beside an upload each row says where it goes.
    void aDownloadByAPhoneSaysWhereItGoes() {
        const auto sending = TransferRow::Direction::Sending;
        screen->state.apply(
            transfer({.id = 9, .fileName = "report.pdf", .sender = "Pixel", .progress = 42.0, .direction = sending}));
        QCOMPARE(texts(screen->visibleItems("transferTitle")), QStringList{"Sending report.pdf to Pixel"});
        QCOMPARE(texts(screen->visibleItems("percentText")), QStringList{"42.0%"});
        screen->state.apply(transfer({.id = 10, .fileName = "video.mp4", .sender = "192.168.1.20", .progress = 5.0}));
        QCOMPARE(texts(screen->visibleItems("transferTitle")), (QStringList{"report.pdf", "video.mp4"}));
        QCOMPARE(texts(screen->visibleItems("transferSender")), (QStringList{"To Pixel", "From 192.168.1.20"}));
        screen->state.apply(transferGone(9));
        screen->state.apply(transferGone(10));
        QVERIFY(!screen->shown("transferPanel"));
    }

    // A name that holds a place marker ("%2") is shown as it is: every
    // value of a text is filled in at once.
    void namesWithPlaceMarkersShowAsTheyAre() {
        // Both the file name and the sender hold %1 and %2. A text built by filling one value at a
        // time could turn these into the values filled in later.
        const auto sending = TransferRow::Direction::Sending;
        screen->state.apply(transfer(
            {.id = 9, .fileName = "50%2 off %1.pdf", .sender = "Pixel %1", .progress = 42.0, .direction = sending}));
        QCOMPARE(texts(screen->visibleItems("transferTitle")), QStringList{"Sending 50%2 off %1.pdf to Pixel %1"});
        // value(0) gives null on an empty list, where first() would assert, so the QVERIFY below
        // can report a missing track.
        QQuickItem* track = screen->visibleItems("progressTrack").value(0);
        QVERIFY(track);
        QCOMPARE(QAccessible::queryAccessibleInterface(track)->text(QAccessible::Name),
                 QString("Sending 50%2 off %1.pdf to Pixel %1, 42.0%"));
    }

    // What the user changed on the desktop page shows in the window too.
    void listChangesMadeElsewhereShowHere() {
        // List changes come only through StateUpdate, with no clicks. removedFile names the row,
        // so after a.txt goes, b.txt moves from row 1 to row 0.
        screen->state.apply(message("one"));
        screen->state.apply(storedFile("a.txt", "/tmp/a.txt"));
        screen->state.apply(storedFile("b.txt", "/tmp/b.txt"));
        StateUpdate removed;
        removed.removedFile = "a.txt";
        screen->state.apply(removed);
        QCOMPARE(screen->state.files()->count(), 1);
        QCOMPARE(screen->state.files()->rowOf("b.txt"), 0);
        // Both flags in one update clear both lists, each independently of the other.
        StateUpdate cleared;
        cleared.messagesCleared = true;
        cleared.filesCleared = true;
        screen->state.apply(cleared);
        QCOMPARE(screen->state.messages()->count(), 0);
        QCOMPARE(screen->state.files()->count(), 0);
    }

    void countsFollowTheListsAndTheSelectedTabSurvivesUpdates() {
        // The Files tab is chosen before the updates arrive. The shown views after them confirm
        // that an update does not reset the selected tab.
        screen->selectTab(2);
        StateUpdate device;
        device.addedDevice = "192.168.1.20 - Android Device";
        screen->state.apply(device);
        screen->state.apply(message("hello"));
        screen->state.apply(message("again"));
        screen->state.apply(storedFile("a.txt", "/tmp/a.txt"));
        // One device, two messages, one file and nothing shared, in tab order.
        QCOMPARE(texts(screen->visibleItems("count")), (QStringList{"1", "2", "1", "0"}));
        QVERIFY(screen->shown("filesView"));
        QVERIFY(!screen->shown("messagesView"));

        screen->selectTab(0);
        // Back on the first tab, the device row shows the name exactly as it was added.
        QCOMPARE(texts(screen->visibleItems("deviceTitle")), (QStringList{"192.168.1.20 - Android Device"}));

        // The selected tab is marked by its pill alone: the tab list's
        // highlight draws nothing (the style's draws an accent underline).
        QObject* tabList = screen->object("tabList");
        QVERIFY(tabList);
        const auto* highlight = tabList->property("highlightItem").value<QQuickItem*>();
        QVERIFY(!highlight || highlight->childItems().isEmpty());
    }

    // A tab keeps its icon and count inside its own pill at every width: a
    // label too long for it goes (to its tooltip), the screen reader's name stays.
    void tabsKeepTheirContentInsideAtAnyWidth_data() {
        // Each row gives a window width and whether the tabs' text labels should show at it.
        QTest::addColumn<int>("width");
        QTest::addColumn<bool>("labelsShown");
        QTest::newRow("wide") << 960 << true;
        QTest::newRow("narrowest") << 480 << false;
    }
    void tabsKeepTheirContentInsideAtAnyWidth() {
        QFETCH(int, width);
        QFETCH(bool, labelsShown);
        // settle() lets the layout finish after the resize before any part is measured.
        screen->window()->resize(width, 720);
        screen->settle();
        // Each visible part of a tab's content is mapped into the tab's own coordinates and must
        // lie within 0 and the tab's width. Hidden parts are skipped, since a dropped label still
        // has a size.
        for (const char* name : {"devicesTab", "messagesTab", "filesTab", "sharedTab"}) {
            QQuickItem* tab = screen->item(name);
            const auto* content = tab->property("contentItem").value<QQuickItem*>();
            for (QQuickItem* part : content->childItems()) {
                if (!part->isVisible()) continue;
                const QRectF at = part->mapRectToItem(tab, part->boundingRect());
                QVERIFY2(at.left() >= 0 && at.right() <= tab->width(), name);
            }
            QCOMPARE(tab->property("labelShown").toBool(), labelsShown);
            // The accessible name starts with the label even when the label is hidden, as in
            // "Devices, 0" for the Devices tab.
            QVERIFY(tab->property("accessibleName").toString().startsWith(tab->property("label").toString()));
        }
    }

    // The order 2, 3, 1 means each press moves away from the tab the previous one chose, so each
    // check sees a real change. settle() lets the switch finish first.
    void ctrlAndANumberSelectsThatTab() {
        for (const auto& [key, view] : {std::pair{Qt::Key_2, "messagesView"}, std::pair{Qt::Key_3, "filesView"},
                                        std::pair{Qt::Key_1, "devicesView"}}) {
            QTest::keyClick(screen->window(), key, Qt::ControlModifier);
            screen->settle();
            QVERIFY2(screen->shown(view), view);
        }
    }

    // What a screen reader says for each control: a role and a name that
    // tells what it does, counts on the tabs.
    void controlsHaveRolesAndNamesForScreenReaders() {
        // The file is written to disk, and one message and one stored file are applied, so the
        // Messages and Files tab names carry the count 1.
        const auto photo = screen->downloads() / "holiday.jpg";
        writeFile(photo);
        screen->state.apply(message("https://example.org"));
        screen->state.apply(storedFile("holiday.jpg", photo.string()));
        // Checks the first visible item with the given object name. Its accessible role and name
        // must match exactly.
        const auto check = [this](const char* control, QAccessible::Role role, const QString& name) {
            const auto items = screen->visibleItems(control);
            QVERIFY2(!items.isEmpty(), control);
            QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(items.first());
            QVERIFY2(accessible, control);
            QCOMPARE(accessible->role(), role);
            QCOMPARE(accessible->text(QAccessible::Name), name);
        };
        check("devicesTab", QAccessible::PageTab, "Devices, 0");
        check("messagesTab", QAccessible::PageTab, "Messages, 1");
        check("filesTab", QAccessible::PageTab, "Files, 1");
        check("connectionBadge", QAccessible::StaticText, "Disconnected");
        check("settingsButton", QAccessible::Button, "Settings");

        // The message controls exist only on the Messages tab, so it is chosen first.
        screen->selectTab(1);
        check("messagesList", QAccessible::List, "Messages");
        // A message row's accessible name is the message's whole text.
        const auto row = QAccessible::queryAccessibleInterface(screen->item("messageRow"));
        QCOMPARE(row->text(QAccessible::Name), QString("https://example.org"));
        check("copyButton", QAccessible::Button, "Copy message");
        check("openButton", QAccessible::Button, "Open link");

        // The expand button's name toggles between "Show details of" and "Hide details of"
        // followed by the file name; the row's other buttons appear only once it is open.
        screen->selectTab(2);
        check("expandButton", QAccessible::Button, "Show details of holiday.jpg");
        screen->click("expandButton");
        check("expandButton", QAccessible::Button, "Hide details of holiday.jpg");
        check("openButton", QAccessible::Button, "Open");
        check("shareButton", QAccessible::Button, "Share");
        check("deleteButton", QAccessible::Button, "Delete");

        // The Shared tab shows its own count of 0, its buttons, and the text field.
        screen->selectTab(3);
        check("sharedTab", QAccessible::PageTab, "Shared, 0");
        check("shareFilesButton", QAccessible::Button, "Share Files…");
        check("shareTextField", QAccessible::EditableText, "Text to share");
        check("shareTextButton", QAccessible::Button, "Share Text");
    }

    // Tab walks the controls in reading order, round and round, each with its
    // ring; Shift+Tab walks back within a row.
    void tabReachesEveryControlInReadingOrder() {
        // One message, so the Messages tab has a row with copy and open buttons for the walk to
        // reach.
        screen->state.apply(message("https://example.org"));
        screen->selectTab(1);
        const QStringList expected{
            "sendFromPhoneButton", "settingsButton", "devicesTab",   "messagesTab", "filesTab",
            "sharedTab",           "clearAllButton", "messagesList", "copyButton",  "openButton"};
        // The named item that holds the focus (the list when its row has it).
        const auto stop = [&] {
            // Climbs from the focused item to its nearest ancestor whose name is expected. It
            // gives null when no such ancestor exists, such as a focus on an unnamed part outside
            // them.
            QQuickItem* item = screen->focused();
            while (item && !expected.contains(item->objectName())) item = item->parentItem();
            return item;
        };
        QStringList visited;
        // At most 20 presses, stopping once all ten names are seen. Stops already seen or without
        // a name are skipped, so only first visits count.
        for (int i = 0; i < 20 && visited.size() < expected.size(); ++i) {
            screen->press(Qt::Key_Tab);
            QQuickItem* item = stop();
            if (!item || visited.contains(item->objectName())) continue;
            visited << item->objectName();
            if (item->objectName() == "messagesList") continue;  // its ring is on the current row
            const auto children = item->childItems();
            // Every stop other than the list must have a child whose "shown" is true, which is its
            // focus ring.
            QVERIFY2(std::any_of(children.begin(), children.end(),
                                 [](QQuickItem* child) { return child->property("shown").toBool(); }),
                     qPrintable(item->objectName() + " shows no focus ring"));
        }
        // The walk began where the click on the tab left the focus.
        visited = visited.mid(visited.indexOf(expected.first())) + visited.mid(0, visited.indexOf(expected.first()));
        // The rotation makes the comparison independent of where the walk began. A walk that began
        // at messagesList, [messagesList, copyButton, openButton, sendFromPhoneButton, …], becomes
        // [sendFromPhoneButton, …, openButton].
        QCOMPARE(visited, expected);
        while (stop()->objectName() != "openButton") screen->press(Qt::Key_Tab);
        // From openButton, Shift+Tab goes back to its row's copy button.
        screen->press(Qt::Key_Backtab);
        QCOMPARE(stop()->objectName(), QString("copyButton"));
    }

    // After Ctrl+2 the keys go to the list: the arrows move, Ctrl+C copies,
    // Enter opens the row only when it is a link.
    void keysCopyAndOpenTheCurrentMessage() {
        // The plain text comes first, so it is the current row when the list takes the keys.
        screen->state.apply(message("plain text"));
        screen->state.apply(message("https://example.org/a"));
        // Ctrl+2 both shows the Messages tab and gives the focus to its list, or to a row inside
        // it.
        screen->press(Qt::Key_2, Qt::ControlModifier);
        QQuickItem* list = screen->item("messagesList");
        QVERIFY(screen->focused() == list || list->isAncestorOf(screen->focused()));
        // Enter on a row that is no link opens nothing.
        screen->press(Qt::Key_Return);
        QVERIFY(screen->desktop.opened.isEmpty());
        // Ctrl+C copies the current row and shows the same bar as the copy button does.
        screen->press(Qt::Key_C, Qt::ControlModifier);
        QCOMPARE(screen->desktop.copied, QStringList{"plain text"});
        QCOMPARE(screen->messageBar(), QString("Message copied to clipboard"));
        // Down moves to the link row, which Enter then opens through the desktop.
        screen->press(Qt::Key_Down);
        screen->press(Qt::Key_Return);
        QCOMPARE(screen->desktop.opened, QStringList{"https://example.org/a"});
    }

    // After Ctrl+3: Enter folds a row open and shut, Delete asks, and the
    // dialog answers Enter (delete) and Escape (keep).
    void keysExpandAndDeleteTheCurrentFile_data() {
        // Each row gives the key that answers the dialog and whether the file is then deleted.
        QTest::addColumn<Qt::Key>("answer");
        QTest::addColumn<bool>("deleted");
        QTest::newRow("enter deletes") << Qt::Key_Return << true;
        QTest::newRow("escape keeps") << Qt::Key_Escape << false;
    }
    void keysExpandAndDeleteTheCurrentFile() {
        QFETCH(Qt::Key, answer);
        QFETCH(bool, deleted);
        // Two files, both on disk and in the list. Down makes the second current, and Enter
        // unfolds it, so the first infoValue is its path.
        const auto first = screen->downloads() / "first.txt";
        const auto second = screen->downloads() / "second.txt";
        writeFile(first);
        writeFile(second);
        screen->state.apply(storedFile("first.txt", first.string()));
        screen->state.apply(storedFile("second.txt", second.string()));
        screen->press(Qt::Key_3, Qt::ControlModifier);
        screen->press(Qt::Key_Down);
        screen->press(Qt::Key_Return);
        QCOMPARE(texts(screen->visibleItems("infoValue")).value(0), QString::fromStdString(second.string()));
        // A second Enter folds the same row shut again.
        screen->press(Qt::Key_Return);
        QVERIFY(!screen->shown("details"));

        // Delete asks about the current row, the second file.
        screen->press(Qt::Key_Delete);
        QTRY_VERIFY(screen->object("deleteFileDialog")->property("opened").toBool());
        QCOMPARE(screen->object("deleteFileDialog")->property("text").toString(),
                 QString("Are you sure you want to delete second.txt?"));
        screen->press(answer);
        QTRY_VERIFY(!screen->object("deleteFileDialog")->property("visible").toBool());
        // Only an Enter answer removes the second file from disk and from the list; the first file
        // is always kept.
        QCOMPARE(std::filesystem::exists(second), !deleted);
        QVERIFY(std::filesystem::exists(first));
        QCOMPARE(screen->state.files()->count(), deleted ? 1 : 2);
        // The keys go back to the list.
        screen->press(Qt::Key_Up);
        screen->press(Qt::Key_Return);
        QCOMPARE(texts(screen->visibleItems("infoValue")).value(0), QString::fromStdString(first.string()));
    }

    // A row looks like a link when the text holds a web address (the
    // messages model's isLink role); a click opens it only when the whole
    // text is one.
    void messageRowsTellLinksFromPlainTexts_data() {
        // Each row gives the text, whether the model's isLink role is true, and what a click on
        // the row opens, where empty means nothing. Rows with a link inside other text, or after
        // another scheme, are links by the role but are never opened.
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("link");
        QTest::addColumn<QString>("opens");
        QTest::newRow("plain") << "hello there" << false << "";
        QTest::newRow("https") << "https://example.com/a" << true << "https://example.com/a";
        QTest::newRow("http") << "http://example.com" << true << "http://example.com";
        // The é is opened as its UTF-8 bytes, percent-encoded as %C3%A9.
        QTest::newRow("non-ASCII") << "https://example.com/caf\u00e9" << true << "https://example.com/caf%C3%A9";
        QTest::newRow("link amid words") << "see https://example.com now" << true << "";
        QTest::newRow("link after non-ASCII words") << "caf\u00e9 \u2192 https://example.com" << true << "";
        QTest::newRow("link on a second line") << "look:\nhttp://example.com" << true << "";
        QTest::newRow("local file") << "file:///etc/passwd#http://x" << true << "";
        QTest::newRow("script") << "javascript:alert(1)//http://x" << true << "";
        QTest::newRow("no URI") << "http://[::1/e" << true << "";
        QTest::newRow("capitals are no link") << "HTTP://EXAMPLE.COM" << false << "";
        QTest::newRow("file note") << "Received file: photo.jpg (1.2 MB)" << false << "";
    }
    void messageRowsTellLinksFromPlainTexts() {
        QFETCH(QString, text);
        QFETCH(bool, link);
        QFETCH(QString, opens);
        // The Messages tab is chosen first, so the new row is laid out and can be clicked.
        screen->selectTab(1);
        screen->state.apply(message(text.toStdString()));
        QCOMPARE(screen->text("messageText"), text);
        MessagesModel* model = screen->state.messages();
        // The role is read from the model directly, so the check does not depend on how the row
        // looks.
        QCOMPARE(model->data(model->index(0), MessagesModel::IsLinkRole), QVariant(link));
        // The copy button shows for every row, the open button only for a link.
        QCOMPARE(screen->visibleItems("copyButton").size(), 1);
        QCOMPARE(screen->visibleItems("openButton").size(), link ? 1 : 0);

        // The row click must open `opens` once or nothing. Where there is an open button, it adds
        // the same entry again, so the list becomes `once` twice.
        const QStringList once = opens.isEmpty() ? QStringList{} : QStringList{opens};
        screen->click("messageRow");
        QCOMPARE(screen->desktop.opened, once);
        if (link) {
            screen->click("openButton");
            QCOMPARE(screen->desktop.opened, once + once);
        }
        // Neither opening a link nor leaving a text unopened shows a bar.
        QCOMPARE(screen->messageBar(), QString());
    }

    void linkTheDesktopCannotOpenIsLeftAlone() {
        // The fake desktop answers that it cannot open anything. The link is still asked about,
        // but never opened, no bar shows, and the message stays.
        screen->desktop.canOpen = false;
        screen->selectTab(1);
        screen->state.apply(message("https://example.com/c"));
        screen->click("openButton");
        QCOMPARE(screen->desktop.asked, QStringList{"https://example.com/c"});
        QVERIFY(screen->desktop.opened.isEmpty());
        QCOMPARE(screen->messageBar(), QString());
        QCOMPARE(screen->state.messages()->count(), 1);
    }

    // Bars that come while one is shown are shown in turn, each for a while:
    // none replaces another before it could be read.
    void messageBarsTakeTurnsAndNoneIsDropped() {
        // Three bars are requested back to back, each while the previous one is still shown.
        const QStringList texts{"APK file already in Downloads folder", "Received call history: 3 entries",
                                "Received call history: 4 entries"};
        for (const QString& text : texts) screen->requests.showMessageBar(text, false);
        // The first bar shows at once and is still the same one second later.
        QCOMPARE(screen->messageBar(), texts[0]);
        QTest::qWait(1000);
        QCOMPARE(screen->messageBar(), texts[0]);
        // Each later bar follows within 3 s of the one before it, and the bar is empty within 5 s
        // after the last.
        for (const QString& text : texts.mid(1)) QTRY_COMPARE_WITH_TIMEOUT(screen->messageBar(), text, 3000);
        QTRY_COMPARE_WITH_TIMEOUT(screen->messageBar(), QString(), 5000);
    }

    // The second row's copy button is at index 1 of the visible buttons. It copies the whole text,
    // newline included.
    void copyPutsTheWholeTextOnTheClipboard() {
        screen->selectTab(1);
        screen->state.apply(message("first"));
        screen->state.apply(message("second line\nwith more"));
        screen->click(screen->visibleItems("copyButton").at(1));
        QCOMPARE(screen->desktop.copied, QStringList{"second line\nwith more"});
        QCOMPARE(screen->messageBar(), QString("Message copied to clipboard"));
    }

    // The header shows only while the list has messages; the empty state takes its place
    // otherwise.
    void messagesHeaderOnlyWhenThereAreMessages() {
        screen->selectTab(1);
        QVERIFY(!screen->shown("messagesHeader"));
        QCOMPARE(screen->text("emptyTitle"), QString("No messages received"));
        QCOMPARE(screen->text("emptySubtitle"), QString("Messages from connected devices will appear here"));
        screen->state.apply(message("hi"));
        QVERIFY(screen->shown("messagesHeader"));
    }

    // Each row gives a way to close the clear dialog and whether the messages are then cleared.
    void clearMessagesAsksFirst_data() {
        QTest::addColumn<QString>("how");
        QTest::addColumn<bool>("cleared");
        QTest::newRow("Cancel") << "cancel" << false;
        QTest::newRow("Escape") << "escape" << false;
        QTest::newRow("click outside") << "outside" << false;
        QTest::newRow("Clear") << "confirm" << true;
    }
    // A device is added so the test can show that clearing the messages leaves the devices list as
    // it is.
    void clearMessagesAsksFirst() {
        QFETCH(QString, how);
        QFETCH(bool, cleared);
        screen->selectTab(1);
        screen->state.apply(message("one"));
        screen->state.apply(message("two"));
        StateUpdate device;
        device.addedDevice = "10.0.0.2 - Android Device";
        screen->state.apply(device);
        screen->click(screen->visibleItems("clearAllButton").first());
        QTRY_VERIFY(screen->object("clearMessagesDialog")->property("opened").toBool());
        QCOMPARE(screen->object("clearMessagesDialog")->property("title").toString(), QString("Clear Messages"));
        // Arrives while the dialog is open: "Clear" takes it too.
        screen->state.apply(message("three"));

        // Exactly one branch runs per row. The "outside" click lands 5 px from the window's
        // bottom-left corner, outside the dialog.
        if (how == "cancel") screen->clickInTopDialog("cancelButton");
        if (how == "escape") screen->pressEscape();
        if (how == "outside") screen->clickAt({5, screen->window()->height() - 5.0});
        if (how == "confirm") screen->clickInTopDialog("confirmButton");

        QTRY_VERIFY(!screen->object("clearMessagesDialog")->property("visible").toBool());
        // The message that arrived while the dialog was open counts: three stay, or none.
        QCOMPARE(screen->state.messages()->count(), cleared ? 0 : 3);
        QCOMPARE(screen->state.devices()->count(), 1);
        QCOMPARE(screen->shown("messagesHeader"), !cleared);
    }

    // The file is written to disk so the row has a real file behind it. The size argument
    // overrides storedFile's default.
    void fileRowExpandsToItsDetails() {
        const auto path = screen->downloads() / "report.pdf";
        const QString shownPath = QString::fromStdString(path.string());
        writeFile(path);
        screen->selectTab(2);
        screen->state.apply(storedFile("report.pdf", path.string(), "12.5 KB"));
        QCOMPARE(screen->text("fileName"), QString("report.pdf"));
        QCOMPARE(screen->text("fileSize"), QString("Size: 12.5 KB"));
        QVERIFY(!screen->shown("fileMissing"));
        QVERIFY(!screen->shown("details"));
        screen->click("expandArea");
        QVERIFY(screen->shown("details"));
        // The path comes first, then the two fixed values that storedFile always puts in.
        QCOMPARE(texts(screen->visibleItems("infoValue")), (QStringList{shownPath, "2.0 MB", "3.0 MB"}));

        // Open reveals the file in its folder rather than opening it, and Share hands the path to
        // the desktop. Neither shows a bar when it works.
        screen->click("openButton");
        QCOMPARE(screen->desktop.revealed, QStringList{shownPath});
        screen->click("shareButton");
        QCOMPARE(screen->desktop.shared, QStringList{shownPath});
        QCOMPARE(screen->messageBar(), QString());
    }

    // The fake desktop fails both actions with these reasons, which the bars then show after their
    // fixed prefixes.
    void openAndShareFailuresShowTheirReason() {
        screen->desktop.revealError = "no file manager";
        screen->desktop.shareError = "no mailer";
        const auto path = screen->downloads() / "a.txt";
        writeFile(path);
        screen->selectTab(2);
        screen->state.apply(storedFile("a.txt", path.string()));
        screen->click("expandArea");
        screen->click("openButton");
        QCOMPARE(screen->messageBar(), QString("Error opening file: no file manager"));
        screen->click("shareButton");
        // The second bar waits for the first one's turn.
        QCOMPARE(screen->messageBar(), QString("Error opening file: no file manager"));
        // The 6 s timeout leaves room for the first bar's turn to end before the second bar shows.
        QTRY_COMPARE_WITH_TIMEOUT(screen->messageBar(), QString("Error sharing file: no mailer"), 6000);
    }

    // Files are keyed by name: the third apply replaces a.txt's row where it stands, so the order
    // stays a.txt, b.txt and only its size changes to 9.0 KB.
    void sameNameReplacesTheRowInPlace() {
        screen->selectTab(2);
        screen->state.apply(storedFile("a.txt", "/d/a.txt", "1.0 KB"));
        screen->state.apply(storedFile("b.txt", "/d/b.txt", "2.0 KB"));
        screen->state.apply(storedFile("a.txt", "/d/a.txt", "9.0 KB"));
        QCOMPARE(texts(screen->visibleItems("fileName")), (QStringList{"a.txt", "b.txt"}));
        QCOMPARE(texts(screen->visibleItems("fileSize")), (QStringList{"Size: 9.0 KB", "Size: 2.0 KB"}));
    }

    // After confirmation the file is gone from disk and from the list, and a success bar shows.
    void deleteRemovesFileAndEntry() {
        const auto path = screen->downloads() / "photo.jpg";
        writeFile(path);
        screen->selectTab(2);
        screen->state.apply(storedFile("photo.jpg", path.string()));
        screen->click("expandArea");
        screen->click("deleteButton");
        QTRY_VERIFY(screen->object("deleteFileDialog")->property("opened").toBool());
        QCOMPARE(screen->object("deleteFileDialog")->property("text").toString(),
                 QString("Are you sure you want to delete photo.jpg?"));
        screen->clickInTopDialog("confirmButton");
        QTRY_VERIFY(!screen->object("deleteFileDialog")->property("visible").toBool());
        QVERIFY(!std::filesystem::exists(path));
        QCOMPARE(screen->state.files()->count(), 0);
        QCOMPARE(screen->messageBar(), QString("File deleted successfully"));
    }

    // A file of a folder sent from a phone is listed by its path under the
    // received folder; deleting it leaves the folders and their other files.
    void aFileOfAFolderIsListedWithItsFoldersAndDeletedAlone() {
        // The name is the path relative to the received folder, so a nested x.jpg and a top-level
        // x.jpg are two rows. The top-level one is never written to disk.
        const auto folder = screen->downloads() / "Album" / "Day 1";
        std::filesystem::create_directories(folder);
        writeFile(folder / "x.jpg");
        writeFile(folder / "y.jpg");
        screen->selectTab(2);
        screen->state.apply(storedFile("Album/Day 1/x.jpg", (folder / "x.jpg").string()));
        screen->state.apply(storedFile("x.jpg", (screen->downloads() / "x.jpg").string()));
        QCOMPARE(texts(screen->visibleItems("fileName")), (QStringList{"Album/Day 1/x.jpg", "x.jpg"}));

        // The first expandArea belongs to the nested file's row, the first in the list.
        screen->click("expandArea");
        screen->click("openButton");
        QCOMPARE(screen->desktop.revealed, QStringList{QString::fromStdString((folder / "x.jpg").string())});
        screen->click("deleteButton");
        QTRY_VERIFY(screen->object("deleteFileDialog")->property("opened").toBool());
        QCOMPARE(screen->object("deleteFileDialog")->property("text").toString(),
                 QString("Are you sure you want to delete Album/Day 1/x.jpg?"));
        screen->clickInTopDialog("confirmButton");
        QTRY_VERIFY(!screen->object("deleteFileDialog")->property("visible").toBool());
        // Only the file itself is removed; its sibling y.jpg, and so its folders, remain.
        QVERIFY(!std::filesystem::exists(folder / "x.jpg"));
        QVERIFY(std::filesystem::exists(folder / "y.jpg"));
        // Only the top-level row with the same base name remains.
        QCOMPARE(texts(screen->visibleItems("fileName")), QStringList{"x.jpg"});
    }

    // The file is removed after the dialog opens but before the confirmation, so the deletion
    // fails. The entry stays, and the bar carries the system's text for a missing file.
    void deletingAFileAlreadyGoneKeepsTheEntry() {
        // Gone while the confirmation is open.
        const auto path = screen->downloads() / "gone.txt";
        writeFile(path);
        screen->selectTab(2);
        screen->state.apply(storedFile("gone.txt", path.string()));
        screen->click("expandArea");
        screen->click("deleteButton");
        QTRY_VERIFY(screen->object("deleteFileDialog")->property("opened").toBool());
        std::filesystem::remove(path);
        screen->clickInTopDialog("confirmButton");
        QTRY_VERIFY(!screen->object("deleteFileDialog")->property("visible").toBool());
        QCOMPARE(screen->state.files()->count(), 1);
        QCOMPARE(screen->messageBar(), QString("Error deleting file: No such file or directory"));
    }

    // Each row gives a way to close the dialog without confirming.
    void cancellingTheDeletionKeepsFileAndEntry_data() {
        QTest::addColumn<QString>("how");
        QTest::newRow("Cancel") << "cancel";
        QTest::newRow("Escape") << "escape";
        QTest::newRow("click outside") << "outside";
    }
    // Whichever way the dialog closes, the file stays on disk and its row stays in the list.
    void cancellingTheDeletionKeepsFileAndEntry() {
        QFETCH(QString, how);
        const auto path = screen->downloads() / "keep.txt";
        writeFile(path);
        screen->selectTab(2);
        screen->state.apply(storedFile("keep.txt", path.string()));
        screen->click("expandArea");
        screen->click("deleteButton");
        QTRY_VERIFY(screen->object("deleteFileDialog")->property("opened").toBool());
        if (how == "cancel") screen->clickInTopDialog("cancelButton");
        if (how == "escape") screen->pressEscape();
        if (how == "outside") screen->clickAt({5, screen->window()->height() - 5.0});
        QTRY_VERIFY(!screen->object("deleteFileDialog")->property("visible").toBool());
        QVERIFY(std::filesystem::exists(path));
        QCOMPARE(screen->state.files()->count(), 1);
    }

    // Clearing the list only forgets the entries: the file stays on disk, and the header gives way
    // to the empty state.
    void clearFilesKeepsThemOnDisk() {
        const auto path = screen->downloads() / "kept.bin";
        writeFile(path);
        screen->selectTab(2);
        screen->state.apply(storedFile("kept.bin", path.string()));
        QVERIFY(screen->shown("filesHeader"));
        screen->click(screen->visibleItems("clearAllButton").first());
        QTRY_VERIFY(screen->object("clearFilesDialog")->property("opened").toBool());
        screen->clickInTopDialog("confirmButton");
        QTRY_VERIFY(!screen->object("clearFilesDialog")->property("visible").toBool());
        QCOMPARE(screen->state.files()->count(), 0);
        QVERIFY(std::filesystem::exists(path));
        QVERIFY(!screen->shown("filesHeader"));
        QCOMPARE(screen->text("emptyTitle"), QString("No files received"));

        // A file stored after the clear is listed as usual; the clear does not block later
        // entries.
        screen->state.apply(storedFile("new.bin", "/d/new.bin"));
        QCOMPARE(texts(screen->visibleItems("fileName")), QStringList{"new.bin"});
    }

    // The notice is requested while a modal dialog is open. It must show above it, with z over
    // 1000, 70 px from the top of the scene and 16 px from its right edge.
    void noticeShowsAboveDialogsAndRestarts() {
        screen->selectTab(1);
        screen->state.apply(message("x"));
        screen->click(screen->visibleItems("clearAllButton").first());
        QTRY_VERIFY(screen->object("clearMessagesDialog")->property("opened").toBool());
        QObject* notice = screen->object("notice");
        QVERIFY(!notice->property("visible").toBool());
        screen->requests.showNotice();
        QVERIFY(notice->property("visible").toBool());
        QCOMPARE(screen->text("noticeText"), QString("New message received"));
        auto* noticeItem = qobject_cast<QQuickItem*>(notice);
        QVERIFY(noticeItem->z() > 1000);
        QCOMPARE(noticeItem->mapToScene({0, 0}).y(), 70.0);
        QCOMPARE(noticeItem->mapToScene({noticeItem->width(), 0}).x(), screen->window()->width() - 16.0);

        // A second message restarts the 3 s: still shown 2 s after it, gone 3 s after it.
        QTest::qWait(1500);
        // The second request comes 1.5 s after the first. Without the restart, the notice would
        // hide 3 s after the first request, during the 2 s wait below.
        screen->requests.showNotice();
        QTest::qWait(2000);
        QVERIFY(notice->property("visible").toBool());
        QTRY_VERIFY_WITH_TIMEOUT(!notice->property("visible").toBool(), 1500);
    }

    // "timing" is true while the notice's timer runs. Closing the window must both hide the notice
    // and stop the timer.
    void closingTheWindowRemovesTheNoticeAndItsTimer() {
        screen->requests.showNotice();
        QObject* notice = screen->object("notice");
        QVERIFY(notice->property("timing").toBool());
        screen->window()->close();
        QVERIFY(!notice->property("visible").toBool());
        QVERIFY(!notice->property("timing").toBool());
    }
    // The top bar's gear opens the settings, by a click or by the keyboard
    // (Space on the focused button, its ring shown). Its name and tooltip:
    // controlsHaveRolesAndNamesForScreenReaders.
    void theSettingsButtonOpensTheSettings() {
        // A mouse click opens the dialog, and Escape closes it.
        QQuickItem* button = screen->item("settingsButton");
        QVERIFY(button);
        screen->click(button);
        QTRY_VERIFY(screen->shown("settingsDialog"));
        screen->pressEscape();
        QTRY_VERIFY(!screen->shown("settingsDialog"));

        // The click left a focus that came by mouse (no ring): Tab round to it.
        for (int i = 0; i < 20 && (i == 0 || screen->focused() != button); ++i) screen->press(Qt::Key_Tab);
        // The loop always presses Tab at least once (the i == 0 case), even when the button still
        // holds the mouse's focus, so the focus it ends with came from the keyboard. At most 20
        // presses are made.
        QCOMPARE(screen->focused(), button);
        const auto children = button->childItems();
        QVERIFY(std::any_of(children.begin(), children.end(),
                            [](QQuickItem* child) { return child->property("shown").toBool(); }));
        // Space on the focused button opens the dialog, just as the click did.
        screen->press(Qt::Key_Space);
        QTRY_VERIFY(screen->shown("settingsDialog"));
        screen->pressEscape();
        QTRY_VERIFY(!screen->shown("settingsDialog"));
    }

    // "Get App" promises the app only where the build carries one; without
    // it the button says none is needed and opens the send page's code.
    void theAppButtonPromisesOnlyWhatTheBuildHas_data() {
        // Each row gives whether the build carries the app, the button's label, and its icon
        // glyph.
        QTest::addColumn<bool>("included");
        QTest::addColumn<QString>("label");
        QTest::addColumn<QString>("glyph");
        QTest::newRow("no app") << false << "No App Needed" << QString(QChar(0xe32c));  // smartphone
        QTest::newRow("companion app") << true << "Get App" << QString(QChar(0xe859));  // Android
    }
    void theAppButtonPromisesOnlyWhatTheBuildHas() {
        QFETCH(bool, included);
        QFETCH(QString, label);
        QFETCH(QString, glyph);
        // The window's property is set directly; the button's label, name and icon follow it.
        screen->window()->setProperty("companionAppIncluded", included);
        QCOMPARE(screen->text("getAppButton"), label);
        QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(screen->item("getAppButton"));
        QVERIFY(accessible);
        QCOMPARE(accessible->text(QAccessible::Name), label);
        QObject* icon = screen->object("getAppIcon");
        QVERIFY(icon);
        QCOMPARE(icon->property("glyph").toString(), glyph);
        // Only the no-app row clicks: the button then opens the send dialog with its note instead
        // of copying an app.
        if (included) return;
        screen->click("getAppButton");
        QTRY_VERIFY(screen->shown("sendDialog"));
        QCOMPARE(screen->text("noAppNote"),
                 QString("No Android app is included. Any phone can send from its browser:"));
    }

    // "Change…" opens Qt's own chooser (no desktop portal here); the folder
    // picked there is stored and shown, or refused with the reason.
    void aFolderPickedInTheChooserIsStored_data() {
        // Each row gives how the folder is picked and whether the folder is a read-only mount.
        QTest::addColumn<Pick>("how");
        QTest::addColumn<bool>("readOnly");
        QTest::newRow("typed, Choose") << Pick::TypeAndChoose << false;
        QTest::newRow("typed, Enter") << Pick::TypeAndEnter << false;
        QTest::newRow("clicked, Choose") << Pick::ClickAndChoose << false;
        QTest::newRow("read-only, refused") << Pick::TypeAndChoose << true;
    }
    void aFolderPickedInTheChooserIsStored() {
        QFETCH(Pick, how);
        QFETCH(bool, readOnly);
        // The folder to pick, Chosen, is made inside the downloads folder.
        const QString downloads = QString::fromStdString(screen->downloads().string());
        const QString folder = downloads + "/Chosen";
        QVERIFY(QDir().mkpath(folder));
        // Root writes through mode bits: a read-only mount refuses everyone.
        if (readOnly && QProcess::execute("mount", {"-t", "tmpfs", "-o", "ro,size=1m", "tmpfs", folder}) != 0)
            QSKIP("no read-only mount here");
        // The guard runs on every way out of the test, a failing check included. It rejects a
        // chooser left open and unmounts the read-only folder.
        const auto tidy = qScopeGuard([&] {
            if (QFileDialog* left = openChooser()) left->reject();
            if (readOnly) QProcess::execute("umount", {folder});
        });
        // Remembered so that a refused pick can be shown to leave the stored folder unchanged.
        const QString before = screen->settings->downloadFolder();

        // Ctrl+comma opens the settings dialog, where "Change…" lives.
        screen->press(Qt::Key_Comma, Qt::ControlModifier);
        QTRY_VERIFY(screen->shown("settingsDialog"));
        screen->click("changeFolder");
        QFileDialog* chooser = nullptr;
        // The assignment sits inside the polled condition, so `chooser` holds the dialog once it
        // shows.
        QTRY_VERIFY((chooser = openChooser()));
        // Starting in the downloads folder makes Chosen one of the listed rows, which
        // ClickAndChoose needs.
        chooser->setDirectory(downloads);
        pickInChooser(*chooser, folder, how);
        // The chooser must close whether the pick is stored or refused.
        QTRY_VERIFY(!openChooser());

        // A refused pick keeps the folder from before; otherwise the new folder is both stored and
        // shown.
        const QString stored = readOnly ? before : folder;
        QCOMPARE(screen->settings->downloadFolder(), stored);
        QTRY_COMPARE(screen->text("downloadFolder"), stored);
        QCOMPARE(screen->shown("folderRefusal"), readOnly);
        // The refusal names the folder it could not write to.
        if (readOnly) QCOMPARE(screen->text("folderRefusal"), "Pelnor cannot write to " + folder);
        QCOMPARE(screen->shown("restartNote"), !readOnly);
    }

    // The language box shows the stored choice ("System default" without
    // one), stores what the keys pick, and follows a change made elsewhere;
    // a new language waits for the next start.
    void theLanguageBoxShowsAndStoresTheChoice() {
        // Opened through the requests rather than a key press.
        screen->requests.showSettings();
        QTRY_VERIFY(screen->shown("settingsDialog"));
        QQuickItem* box = screen->item("language");
        // With no stored choice, the box shows "System default".
        QTRY_COMPARE(box->property("displayText").toString(), QString("System default"));
        QVERIFY(!screen->shown("restartNote"));

        // TabFocusReason gives the box the keyboard's focus. Down then moves to the entry after
        // "System default", which stores "en", shows "English", and brings up the restart note.
        box->forceActiveFocus(Qt::TabFocusReason);
        screen->press(Qt::Key_Down);
        QCOMPARE(screen->settings->language(), QString("en"));
        QTRY_COMPARE(box->property("displayText").toString(), QString("English"));
        QVERIFY(screen->shown("restartNote"));

        // Set through the settings object, not the box; the box must follow the change.
        screen->settings->setLanguage("ja");
        QTRY_COMPARE(box->property("displayText").toString(), QString("日本語"));
    }

    // A build configured with a real companion app: "Get App" copies it.
    void withCompanionApp() { screen->window()->setProperty("companionAppIncluded", true); }

    // apkFolderDone fires once per click when the work ends. The spy's count lets each step wait
    // for exactly its own click.
    void getAppCopiesTheCompanionAppOnceThenReveals() {
        withCompanionApp();
        const auto target = screen->downloads() / "Pelnor" / "android_pelnor.apk";
        QSignalSpy done(screen->actions.get(), &ScreenActions::apkFolderDone);
        screen->click("getAppButton");
        QTRY_COMPARE(done.size(), 1);
        QVERIFY(std::filesystem::exists(target));
        // The copy must equal the bundled resource byte for byte.
        QFile asset(":/assets/android_pelnor.apk");
        QVERIFY(asset.open(QIODevice::ReadOnly));
        QFile copy(QString::fromStdString(target.string()));
        QVERIFY(copy.open(QIODevice::ReadOnly));
        QCOMPARE(copy.readAll(), asset.readAll());
        copy.close();
        QCOMPARE(screen->messageBar(), QString("APK file has been saved to your Downloads folder"));
        QCOMPARE(screen->desktop.revealed, QStringList{QString::fromStdString(target.string())});
        // After the work ends, the app is no longer marked as being prepared.
        QVERIFY(!screen->actions->preparingApp());

        QTRY_VERIFY(!screen->shown("preparingDialog"));

        // Second click: not rewritten, only revealed.
        std::ofstream(target, std::ios::binary | std::ios::trunc) << "mine";
        // The target now holds the 4 bytes of "mine". The second click must only reveal it, so its
        // size stays 4.
        screen->click("getAppButton");
        QTRY_COMPARE(done.size(), 2);
        // The 6 s timeout leaves room for the previous bar's turn to end.
        QTRY_COMPARE_WITH_TIMEOUT(screen->messageBar(), QString("APK file already in Downloads folder"), 6000);
        QCOMPARE(screen->desktop.revealed.size(), 2);
        QCOMPARE(std::filesystem::file_size(target), std::uintmax_t(4));

        QTRY_VERIFY(!screen->shown("preparingDialog"));

        // Deleted by hand: copied again.
        std::filesystem::remove(target);
        // The target was removed by hand, so this click copies the app again, giving a file larger
        // than 4 bytes.
        screen->click("getAppButton");
        QTRY_COMPARE(done.size(), 3);
        QTRY_COMPARE_WITH_TIMEOUT(screen->messageBar(), QString("APK file has been saved to your Downloads folder"),
                                  6000);
        QVERIFY(std::filesystem::file_size(target) > 4);
        // None of the three clicks logged anything.
        QVERIFY(screen->logLines.isEmpty());
    }

    // The app has a place of its own, Downloads/Pelnor, wherever received files go.
    void getAppPutsTheAppInDownloadsWhateverTheReceivedFolder_data() {
        QTest::addColumn<bool>("ownFolder");
        QTest::newRow("received files in Downloads") << false;
        QTest::newRow("received files in a folder of one's own") << true;
    }
    // Received is a sibling of the downloads folder. When set as the received folder, the app must
    // still go to downloads/Pelnor and nothing may be made under Received.
    void getAppPutsTheAppInDownloadsWhateverTheReceivedFolder() {
        QFETCH(bool, ownFolder);
        const auto received = screen->downloads().parent_path() / "Received";
        std::filesystem::create_directories(received);
        if (ownFolder) {
            // An empty string from chooseDownloadFolder means the folder was accepted.
            QCOMPARE(screen->settings->chooseDownloadFolder(QUrl::fromLocalFile(QString::fromStdString(received))),
                     QString());
        }
        withCompanionApp();
        QSignalSpy done(screen->actions.get(), &ScreenActions::apkFolderDone);
        screen->click("getAppButton");
        QTRY_COMPARE(done.size(), 1);
        const auto target = screen->downloads() / "Pelnor" / "android_pelnor.apk";
        QVERIFY(std::filesystem::exists(target));
        QCOMPARE(screen->desktop.revealed, QStringList{QString::fromStdString(target.string())});
        QVERIFY(!std::filesystem::exists(received / "Pelnor"));
    }

    // The screen is rebuilt with a resource path that has no asset behind it, so extraction fails.
    // The bar and the single log line carry the same text, and nothing is revealed or written.
    void getAppWithoutTheAssetReportsAndRevealsNothing() {
        screen.reset();
        screen = std::make_unique<Screen>(":/assets/missing.apk");
        withCompanionApp();
        QSignalSpy done(screen->actions.get(), &ScreenActions::apkFolderDone);
        screen->click("getAppButton");
        QTRY_COMPARE(done.size(), 1);
        QVERIFY(screen->messageBar().startsWith("Error extracting APK: "));
        QCOMPARE(screen->logLines, QStringList{screen->messageBar()});
        QVERIFY(screen->desktop.revealed.isEmpty());
        QVERIFY(!std::filesystem::exists(screen->downloads() / "Pelnor" / "android_pelnor.apk"));
        QTRY_VERIFY(!screen->shown("preparingDialog"));
    }

    // Skipped as root, since root writes into the folder despite its mode. Read and exec only
    // means nothing can be created inside it.
    void getAppIntoAnUnwritableFolderReportsAndRevealsNothing() {
        if (geteuid() == 0) QSKIP("root writes into read-only folders");
        const auto folder = screen->downloads() / "Pelnor";
        std::filesystem::create_directories(folder);
        std::filesystem::permissions(folder, std::filesystem::perms::owner_read | std::filesystem::perms::owner_exec);
        withCompanionApp();
        QSignalSpy done(screen->actions.get(), &ScreenActions::apkFolderDone);
        screen->click("getAppButton");
        QTRY_COMPARE(done.size(), 1);
        // Write access is restored before any check that could return early, so the folder is not
        // left unwritable.
        std::filesystem::permissions(folder, std::filesystem::perms::owner_all);
        QVERIFY(screen->messageBar().startsWith("Error extracting APK: "));
        QCOMPARE(screen->logLines, QStringList{screen->messageBar()});
        QVERIFY(screen->desktop.revealed.isEmpty());
    }

    // A regular file sits where the Pelnor folder should be, so making the folder fails.
    void getAppWhenTheFolderCannotBeMadeReportsTheError() {
        // A file where the Pelnor folder should be.
        writeFile(screen->downloads() / "Pelnor");
        withCompanionApp();
        QSignalSpy done(screen->actions.get(), &ScreenActions::apkFolderDone);
        screen->click("getAppButton");
        QTRY_COMPARE(done.size(), 1);
        QVERIFY2(screen->messageBar().startsWith("Error: "), qPrintable(screen->messageBar()));
        // mid(7) drops the 7 characters of "Error: ", so the log line carries the same reason
        // after its own prefix.
        QCOMPARE(screen->logLines, QStringList{"Error in _openApkFolder: " + screen->messageBar().mid(7)});
        QVERIFY(screen->desktop.revealed.isEmpty());
    }

    // The frontend is fed from another thread, which is joined before any check. The window gets
    // the updates later on the GUI thread, so the first check polls.
    void frontendAppliesUpdatesFromTheServiceThreadInOrder() {
        QtFrontend frontend(screen->state, screen->requests, screen->desktop);
        std::thread service([&] {
            // 100 messages in order: the list must keep them so, m0 first and m99 last.
            for (int i = 0; i < 100; ++i) frontend.update(message("m" + std::to_string(i)));
            StateUpdate connected;
            connected.isConnected = true;
            frontend.update(connected);
            // A saved call history shows as a bar counting its calls, here 3 entries.
            frontend.callHistorySaved({.fileName = "call_log.json", .calls = 3});
        });
        service.join();
        QTRY_VERIFY(screen->state.isConnected());
        QCOMPARE(screen->state.messages()->count(), 100);
        QCOMPARE(screen->state.messages()->textAt(0), QString("m0"));
        QCOMPARE(screen->state.messages()->textAt(99), QString("m99"));
        QCOMPARE(screen->messageBar(), QString("Received call history: 3 entries"));
    }

    // The result arrives through the callback, so it is polled. With canOpen false the outcome is
    // CannotOpen, and the opened list stays at one entry.
    void frontendOpensLinksOnlyWhenTheDesktopCan() {
        QtFrontend frontend(screen->state, screen->requests, screen->desktop);
        std::optional<UriOpenResult> result;
        frontend.openUri("https://example.com", [&](UriOpenResult r) { result = r; });
        QTRY_VERIFY(result.has_value());
        // The enums are compared as ints, so QCOMPARE needs no printer for the enum type.
        QCOMPARE(int(result->outcome), int(UriOpenResult::Outcome::Opened));
        QCOMPARE(screen->desktop.opened, QStringList{"https://example.com"});

        screen->desktop.canOpen = false;
        result.reset();
        frontend.openUri("gopher://x", [&](UriOpenResult r) { result = r; });
        QTRY_VERIFY(result.has_value());
        QCOMPARE(int(result->outcome), int(UriOpenResult::Outcome::CannotOpen));
        QCOMPARE(screen->desktop.opened.size(), 1);
    }
    // Each row gives a last-seen time and its expected text. The same day shows "today" and the
    // time, the day before shows "yesterday" and the time, earlier that year shows day, month and
    // time, and an earlier year shows day, month and year without a time.
    void lastSeenIsShort_data() {
        QTest::addColumn<QDateTime>("seen");
        QTest::addColumn<QString>("text");
        const QDateTime now(QDate(2025, 3, 14), QTime(16, 30));
        QTest::newRow("today") << QDateTime(QDate(2025, 3, 14), QTime(0, 2)) << "Last seen 10.0.0.7, today 00:02";
        QTest::newRow("yesterday") << QDateTime(QDate(2025, 3, 13), QTime(23, 59))
                                   << "Last seen 10.0.0.7, yesterday 23:59";
        QTest::newRow("this year") << QDateTime(QDate(2025, 1, 3), QTime(14, 2)) << "Last seen 10.0.0.7, 3 Jan 14:02";
        QTest::newRow("an earlier year") << QDateTime(QDate(2024, 12, 31), QTime(9, 0))
                                         << "Last seen 10.0.0.7, 31 Dec 2024";
    }
    void lastSeenIsShort() {
        QFETCH(QDateTime, seen);
        QFETCH(QString, text);
        // A fixed "now" makes every row independent of the test machine's clock.
        const QDateTime now(QDate(2025, 3, 14), QTime(16, 30));
        // The time is passed as milliseconds since the epoch, as lastSeenText takes it.
        QCOMPARE(lastSeenText("10.0.0.7", seen.toMSecsSinceEpoch(), now), text);
    }

    // A phone paired with the service shows in the Devices tab; Forget asks
    // first, and once confirmed the row goes at once and the service forgets
    // the phone (its key is no longer recognized).
    void forgettingAPairedPhoneAsksThenReachesTheService_data() {
        // Each row gives a way to answer the forget dialog and whether the phone is forgotten.
        QTest::addColumn<QString>("how");
        QTest::addColumn<bool>("forgotten");
        QTest::newRow("Cancel") << "cancel" << false;
        QTest::newRow("Escape") << "escape" << false;
        QTest::newRow("Forget") << "confirm" << true;
        QTest::newRow("Enter") << "enter" << true;
    }
    void forgettingAPairedPhoneAsksThenReachesTheService() {
        QFETCH(QString, how);
        QFETCH(bool, forgotten);
        // A real service on its own thread, whose paired phones the Devices tab shows.
        ServiceBehind behind(*screen);
        Service& service = behind.service();
        // Wraps behind.onService so that each step below reads as one call running on the service
        // thread.
        const auto onService = [&behind](auto work) { return behind.onService(work); };
        // Routes the window's forget request to the service with the phone's key hash.
        screen->actions->changePairingThrough(
            {.forgetPhone = [&service](std::string keyHash) { service.forgetPhone(keyHash); }});
        QVERIFY(screen->shown("pairedEmpty"));
        QCOMPARE(screen->text("pairedEmpty"),
                 QString("No phone is paired. Scan the code in Send from Phone to pair one."));
        // Pairing happens on the service thread; the returned key is kept to check recognition
        // afterwards.
        const std::string key = onService([&] { return service.pairing().phones.pair("Pixel 8", "10.0.0.7"); });
        QTRY_COMPARE(screen->text("pairedName"), QString("Pixel 8"));
        QVERIFY2(screen->text("pairedSeen").startsWith("Last seen 10.0.0.7, today "),
                 qPrintable(screen->text("pairedSeen")));
        QVERIFY(!screen->shown("pairedEmpty"));
        QCOMPARE(screen->text("pairedHeading"), QString("Paired phones"));
        QCOMPARE(screen->state.devices()->count(), 0);  // the tab's count is the discovered devices'

        // value(0) gives null when no row shows, which the QVERIFY below reports.
        QQuickItem* forget = screen->visibleItems("forgetButton").value(0);
        QVERIFY(forget);
        QCOMPARE(QAccessible::queryAccessibleInterface(forget)->text(QAccessible::Name), QString("Forget Pixel 8"));
        screen->click(forget);
        QObject* dialog = screen->object("forgetPhoneDialog");
        QTRY_VERIFY(dialog->property("opened").toBool());
        QCOMPARE(dialog->property("text").toString(),
                 QString("Forget Pixel 8? It must scan the code again to send as a paired phone."));
        if (how == "cancel") screen->clickInTopDialog("cancelButton");
        if (how == "escape") screen->pressEscape();
        if (how == "confirm") screen->clickInTopDialog("confirmButton");
        // Enter confirms, like the Forget button.
        if (how == "enter") screen->press(Qt::Key_Return);
        QTRY_VERIFY(!dialog->property("visible").toBool());

        // The row goes at once on a confirmed forget, without waiting for the service.
        QCOMPARE(screen->state.pairedPhones()->count(), forgotten ? 0 : 1);
        QCOMPARE(screen->shown("pairedEmpty"), forgotten);
        // Posted after the forget: the service has it by then.
        const bool recognized =
            onService([&] { return service.pairing().phones.recognize(key, "10.0.0.7").has_value(); });
        // The check runs on the service thread after the forget was posted. Only a confirmed
        // forget stops the key from being recognized.
        QCOMPARE(recognized, !forgotten);
    }

    // A page's Choose Files opens the window's own chooser: what is picked
    // goes back as UTF-8 paths, a second ask while it is open brings the
    // same chooser forward, and a cancel gives nothing.
    void aPagesChooseFilesPicksThroughTheWindowsChooser() {
        // A path with non-ASCII characters, so the check shows that the picked path comes back as
        // UTF-8.
        const std::filesystem::path report = screen->downloads() / u8"rapport été.pdf";
        writeFile(report);
        std::vector<std::vector<std::string>> picked;
        const auto remember = [&picked](std::vector<std::string> paths) { picked.push_back(std::move(paths)); };
        // Counts the visible choosers; each one adds the bool as 0 or 1.
        const auto openChoosers = [] {
            int open = 0;
            for (QWidget* widget : QApplication::topLevelWidgets())
                open += qobject_cast<QFileDialog*>(widget) && widget->isVisible();
            return open;
        };

        screen->actions->chooseFiles(remember);
        QFileDialog* chooser = nullptr;
        QTRY_VERIFY((chooser = openChooser()));
        // A second ask while the chooser is open must not open another one.
        screen->actions->chooseFiles(remember);
        QCOMPARE(openChoosers(), 1);
        // Typed whole (the test's keys are ASCII only), then Open.
        chooser->findChild<QLineEdit*>("fileNameEdit")->setText(QString::fromStdU16String(report.u16string()));
        // Open accepts the path already typed into the name field.
        QTest::mouseClick(chooser->findChild<QDialogButtonBox*>("buttonBox")->button(QDialogButtonBox::Open),
                          Qt::LeftButton);
        // One pick means one callback, with exactly one path.
        QTRY_COMPARE(picked.size(), std::size_t(1));
        QCOMPARE(picked[0], std::vector<std::string>{utf8Text(report)});

        // A third ask, this time rejected: the callback adds no entry.
        screen->actions->chooseFiles(remember);
        QTRY_VERIFY((chooser = openChooser()));
        chooser->reject();
        QTRY_COMPARE(openChoosers(), 0);
        QCOMPARE(picked.size(), std::size_t(1));
    }

    // Sharing with the paired phones in the Shared tab: a file and a text
    // are listed with their sizes and fetches, what is no file is refused in
    // a bar, a file changed or gone on the disk says so after a look again,
    // Remove takes one item away and Remove All, once confirmed, every one.
    void sharingFilesAndTextsWithThePhones() {
        // The Shared tab's actions go to a real service on its own thread, whose shared items the
        // checks read back.
        ServiceBehind behind(*screen);
        Service& service = behind.service();
        const auto onService = [&behind](auto work) { return behind.onService(work); };
        screen->actions->shareThrough(service);
        const std::filesystem::path report = screen->downloads() / "report.pdf";
        // 2048 bytes, shown as "2.0 KB".
        writeFile(report, std::string(2048, 'r'));

        screen->selectTab(3);
        QCOMPARE(screen->text("emptyTitle"), QString("Nothing shared"));
        QCOMPARE(screen->text("emptySubtitle"), QString("Files and texts you share here can be fetched by your "
                                                        "paired phones from their send page."));
        // The button stays disabled while the text field is empty.
        QVERIFY(!screen->item("shareTextButton")->isEnabled());

        // Of the two URLs only the local file is shared. The web URL adds nothing, so the count is
        // 1.
        screen->actions->shareUrls(
            {QUrl::fromLocalFile(QString::fromStdString(report.string())), QUrl("https://example.com/not-a-file")});
        QTRY_COMPARE(screen->state.shared()->count(), 1);
        QCOMPARE(screen->text("sharedName"), QString("report.pdf"));
        QCOMPARE(screen->text("sharedDetails"), QString("2.0 KB · Not fetched yet"));
        QVERIFY(!screen->shown("sharedState"));

        // A text typed into the box and shared with the button.
        screen->click("shareTextField");
        // The text is typed one key per character; its 23 characters are later shown as "23 B".
        for (const QChar c : QString("Wi-Fi password: hunter2")) QTest::keyClick(screen->window(), c.toLatin1());
        QVERIFY(screen->item("shareTextButton")->isEnabled());
        screen->click("shareTextButton");
        QTRY_COMPARE(screen->state.shared()->count(), 2);
        QCOMPARE(texts(screen->visibleItems("sharedName")), (QStringList{"report.pdf", "Wi-Fi password: hunter2"}));
        QCOMPARE(texts(screen->visibleItems("sharedDetails"))[1], QString("23 B · Not fetched yet"));
        // Sharing a text empties the field.
        QCOMPARE(screen->text("shareTextField"), QString());

        // A folder is no file: the bar names its last path part.
        screen->actions->shareUrls({QUrl::fromLocalFile(QString::fromStdString(screen->downloads().string()))});
        QTRY_COMPARE(screen->messageBar(), QString("Not a file that can be shared: Downloads"));

        // On the service thread: lists the ids in order and counts two fetches of the first item.
        const auto ids = onService([&] {
            std::vector<std::string> all;
            for (const SharedItem& item : service.sharedItems().list()) all.push_back(item.id);
            service.sharedItems().countFetch(all[0]);
            service.sharedItems().countFetch(all[0]);
            return all;
        });
        // The fetch count reaches the window, with no action from the test.
        QTRY_COMPARE(texts(screen->visibleItems("sharedDetails"))[0], QString("2.0 KB · Fetched 2 times"));

        // Changed behind the window's back, then gone: each shows after a look again.
        writeFile(report, "changed");
        // A change on disk shows only after a recheck: first the changed content, then, after the
        // removal and another recheck, its absence.
        screen->actions->recheckShared();
        QTRY_COMPARE(screen->text("sharedState"), QString("Changed since shared"));
        std::filesystem::remove(report);
        screen->actions->recheckShared();
        QTRY_COMPARE(screen->text("sharedState"), QString("No longer there"));

        // The first row's remove button, named after the file it removes.
        QQuickItem* remove = screen->visibleItems("unshareButton").value(0);
        QVERIFY(remove);
        QCOMPARE(QAccessible::queryAccessibleInterface(remove)->text(QAccessible::Name), QString("Remove report.pdf"));
        screen->click(remove);
        QTRY_COMPARE(texts(screen->visibleItems("sharedName")), QStringList{"Wi-Fi password: hunter2"});
        // The service no longer finds the removed item's id.
        QVERIFY(onService([&] { return service.sharedItems().find(ids[0]) == nullptr; }));

        // Remove All asks first.
        screen->click("clearAllButton");
        // Cancel keeps the last item. Confirm removes every item, in the window and in the
        // service, and the drop hint shows.
        QObject* dialog = screen->object("unshareAllDialog");
        QTRY_VERIFY(dialog->property("opened").toBool());
        screen->clickInTopDialog("cancelButton");
        QTRY_VERIFY(!dialog->property("visible").toBool());
        QCOMPARE(screen->state.shared()->count(), 1);
        screen->click("clearAllButton");
        QTRY_VERIFY(dialog->property("opened").toBool());
        screen->clickInTopDialog("confirmButton");
        QTRY_COMPARE(screen->state.shared()->count(), 0);
        QVERIFY(onService([&] { return service.sharedItems().list().empty(); }));
        QVERIFY(screen->shown("dropHint"));
    }

    // Rename opens a dialog with the phone's name selected; what is typed
    // replaces it, and the service renames the phone (an empty name keeps the
    // old one). Cancel and Escape change nothing.
    void renamingAPairedPhoneReachesTheService_data() {
        // Each row gives how the dialog ends, what is typed, and the name shown afterwards.
        QTest::addColumn<QString>("how");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("shown");
        QTest::newRow("Cancel") << "cancel"
                                << "Work"
                                << "Pixel 8";
        QTest::newRow("Escape") << "escape"
                                << "Work"
                                << "Pixel 8";
        QTest::newRow("Rename") << "confirm"
                                << "Work"
                                << "Work";
        QTest::newRow("Enter") << "enter"
                               << "Work phone"
                               << "Work phone";
        QTest::newRow("empty") << "enter"
                               << ""
                               << "Pixel 8";
    }
    // Each row pairs a phone on the service thread, opens the rename dialog, types, and closes it
    // in its own way.
    void renamingAPairedPhoneReachesTheService() {
        QFETCH(QString, how);
        QFETCH(QString, typed);
        QFETCH(QString, shown);
        ServiceBehind behind(*screen);
        Service& service = behind.service();
        screen->actions->changePairingThrough(
            {.renamePhone = [&service](std::string keyHash, std::string name) { service.renamePhone(keyHash, name); }});
        std::promise<void> paired;
        // The phone is paired on the service thread; this thread waits on the promise until that
        // is done.
        boost::asio::post(service.ioContext(), [&] {
            service.pairing().phones.pair("Pixel 8", "10.0.0.7");
            paired.set_value();
        });
        paired.get_future().get();
        QTRY_COMPARE(screen->text("pairedName"), QString("Pixel 8"));

        QQuickItem* rename = screen->visibleItems("renameButton").value(0);
        QVERIFY(rename);
        QCOMPARE(QAccessible::queryAccessibleInterface(rename)->text(QAccessible::Name), QString("Rename Pixel 8"));
        screen->click(rename);
        QObject* dialog = screen->object("renamePhoneDialog");
        QTRY_VERIFY(dialog->property("opened").toBool());
        QCOMPARE(dialog->property("title").toString(), QString("Rename Phone"));
        QObject* field = screen->object("renameField");
        // The field starts with the whole name selected, so the first typed key replaces it.
        QCOMPARE(field->property("text").toString(), QString("Pixel 8"));
        QCOMPARE(field->property("selectedText").toString(), QString("Pixel 8"));
        QTRY_VERIFY(field->property("activeFocus").toBool());
        // For the empty row, Delete removes the selected name and nothing is typed, so the field
        // is empty when Enter is pressed.
        if (typed.isEmpty()) screen->press(Qt::Key_Delete);
        // toLatin1 works here because the typed names are ASCII.
        for (const QChar c : typed) QTest::keyClick(screen->window(), c.toLatin1());
        QCOMPARE(field->property("text").toString(), typed);
        if (how == "cancel") screen->clickInTopDialog("cancelButton");
        if (how == "escape") screen->pressEscape();
        if (how == "confirm") screen->clickInTopDialog("confirmButton");
        if (how == "enter") screen->press(Qt::Key_Return);
        QTRY_VERIFY(!dialog->property("visible").toBool());

        // Posted after the rename: the service has it by then, and the window its update soon after.
        std::promise<std::string> kept;
        // Reads the first phone's name on the service thread, after the rename was posted.
        boost::asio::post(service.ioContext(), [&] { kept.set_value(service.pairing().phones.list()[0].name); });
        QCOMPARE(QString::fromStdString(kept.get_future().get()), shown);
        QTRY_COMPARE(screen->text("pairedName"), shown);
    }

    // Ports 0 and a 60 s start delay mean nothing binds during the test. The window must still
    // show the server as running, and stay disconnected, from the service's start alone.
    void serviceStartHookShowsTheServerRunningBeforeAnythingBinds() {
        QtFrontend frontend(screen->state, screen->requests, screen->desktop);
        ServiceConfig config;
        config.httpPort = 0;
        config.discoveryPort = 0;
        config.downloadDirectory = screen->downloads();
        config.startDelay = std::chrono::milliseconds(60000);  // nothing binds during this test
        const Log log([](std::string_view) {}, [](std::string_view) {});
        Service service(config, frontend, log);
        // The service runs on its own thread and is stopped and joined before the test ends.
        std::thread serviceThread([&] { service.run(); });
        QTRY_COMPARE(screen->text("statusTitle"), QString("Server Running"));
        QCOMPARE(screen->text("connectionText"), QString("Disconnected"));
        service.stop();
        serviceThread.join();
    }
};

// Builds the program's main, which runs every WindowTest slot. The moc file supplies the
// meta-object code for the Q_OBJECT class defined in this .cpp.
QTEST_MAIN(WindowTest)
#include "window_test.moc"
