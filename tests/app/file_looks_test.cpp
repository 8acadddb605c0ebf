// Whether a received file is missing is looked up on a worker, never on the
// UI thread: while a look hangs (a network mount gone away) the window keeps
// turning its event loop and drawing, and the answer lands afterwards. An
// answer that comes back after its row changed does not land on it, and one
// look runs at a time. The files are real ones in the temporary home; the
// look reads the disk, then waits at a gate the test opens.

#include "screen_fixture.hpp"
#include "window.hpp"

#include <QSemaphore>
#include <QTest>
#include <QTimer>

#include <atomic>
#include <fstream>
#include <memory>

using namespace pelnor;
using pelnor::testing::Screen;

namespace {

// A look that reads the disk, then waits until let through (at most 5 s),
// counting the looks waiting at once.
struct Gate {
    QSemaphore passes;
    std::atomic<int> waiting = 0;
    std::atomic<int> mostAtOnce = 0;

    void open() { passes.release(1000); }
};

ScreenLists::MissingLook gatedLook(const std::shared_ptr<Gate>& gate) {
    return [gate](const std::string& path) {
        const bool missing = ScreenLists::missingOnDisk(path);
        const int now = ++gate->waiting;
        for (int most = gate->mostAtOnce; now > most && !gate->mostAtOnce.compare_exchange_weak(most, now);) {
        }
        gate->passes.tryAcquire(1, 5000);
        --gate->waiting;
        return missing;
    };
}

StateUpdate storedFile(const std::string& name, const std::filesystem::path& path) {
    return StateUpdate{.storedFile = std::pair{name, FileInfo{path.string(), "4 B", "1 KB", "2 KB"}}};
}

// "a.txt" for a row shown present, "a.txt!" for one shown missing.
QString shown(const FilesModel& files, int row) {
    const QModelIndex at = files.index(row);
    return files.data(at, FilesModel::NameRole).toString() +
           (files.data(at, FilesModel::MissingRole).toBool() ? "!" : "");
}

QStringList shownRows(const FilesModel& files) {
    QStringList rows;
    for (int row = 0; row < files.rowCount(); ++row) rows << shown(files, row);
    return rows;
}

}  // namespace

class FileLooksTest : public QObject {
    Q_OBJECT

    std::unique_ptr<Screen> screen;
    std::shared_ptr<Gate> gate;

    FilesModel& files() { return *screen->state.files(); }
    std::filesystem::path there(const char* name) {
        const std::filesystem::path path = screen->downloads() / name;
        std::filesystem::create_directories(path.parent_path());
        std::ofstream(path, std::ios::binary) << "data";
        return path;
    }
    std::filesystem::path gone(const char* name) const { return screen->downloads() / "gone" / name; }

private slots:
    void initTestCase() { configureApplication(); }
    void init() {
        screen = std::make_unique<Screen>();
        gate = std::make_shared<Gate>();
        files().setMissingLook(gatedLook(gate));
    }
    void cleanup() {
        if (QTest::currentTestFailed())
            screen->saveScreenshot(QString("FileLooksTest_") + QTest::currentTestFunction());
        gate->open();
        screen.reset();
    }

    void theWindowKeepsDrawingWhileALookHangs() {
        screen->selectTab(2);
        screen->state.apply(storedFile("report.pdf", gone("report.pdf")));
        int ticks = 0;
        QTimer tick;
        connect(&tick, &QTimer::timeout, [&] { ++ticks; });
        tick.start(10);
        QTRY_VERIFY(ticks >= 20);
        QCOMPARE(gate->waiting.load(), 1);                          // the event loop turned while the look hung
        QCOMPARE(screen->text("fileName"), QString("report.pdf"));  // a frame drawn with the row
        QVERIFY(!screen->shown("fileMissing"));                     // present until looked
        screen->state.files()->recheckMissing();                    // answers at once, too
        QCOMPARE(shownRows(files()), QStringList{"report.pdf"});

        QTRY_VERIFY_WITH_TIMEOUT(screen->shown("fileMissing"), 15000);  // the hung look's answer, 5 s on
        gate->open();                                                   // for the look asked again
        QTRY_VERIFY(!files().looking());
        QCOMPARE(gate->mostAtOnce.load(), 1);
    }

    // a.txt is stored where no file is, b.txt where one is. a.txt's look
    // hangs, having read the disk, b.txt's waits for it; then `meanwhile`
    // happens, then the gate opens.
    void anAnswerLandsOnlyOnTheRowItWasAskedFor_data() {
        QTest::addColumn<QString>("meanwhile");
        QTest::addColumn<QStringList>("told");  // the rows whose missing changed, in order
        QTest::addColumn<QStringList>("rows");
        QTest::newRow("its row removed") << "remove a" << QStringList{} << QStringList{"b.txt"};
        QTest::newRow("its row cleared, then listed again elsewhere")
            << "clear, store a there" << QStringList{} << QStringList{"a.txt"};
        QTest::newRow("its row stored again elsewhere")
            << "store a there" << QStringList{} << QStringList{"a.txt", "b.txt"};
        QTest::newRow("looked again after a deletion")
            << "delete b, look again" << QStringList{"a.txt!", "b.txt!"} << QStringList{"a.txt!", "b.txt!"};
    }
    void anAnswerLandsOnlyOnTheRowItWasAskedFor() {
        QFETCH(QString, meanwhile);
        QFETCH(QStringList, told);
        QFETCH(QStringList, rows);
        QStringList changes;
        connect(&files(), &QAbstractItemModel::dataChanged, this,
                [&](const QModelIndex& first, const QModelIndex& last, const QList<int>& roles) {
                    if (roles != QList<int>{FilesModel::MissingRole}) return;  // a row stored anew
                    for (int row = first.row(); row <= last.row(); ++row) changes << shown(files(), row);
                });
        const std::filesystem::path b = there("b.txt");
        screen->state.apply(storedFile("a.txt", gone("a.txt")));
        screen->state.apply(storedFile("b.txt", b));
        QTRY_COMPARE(gate->waiting.load(), 1);

        if (meanwhile == "remove a") {
            screen->state.removeFile("a.txt");
        } else if (meanwhile == "clear, store a there") {
            screen->state.clearFiles();
            screen->state.apply(storedFile("a.txt", there("a.txt")));
        } else if (meanwhile == "store a there") {
            screen->state.apply(storedFile("a.txt", there("a.txt")));
        } else if (meanwhile == "delete b, look again") {
            std::filesystem::remove(b);
            files().recheckMissing();
        }
        gate->open();
        QTRY_VERIFY(!files().looking());

        QCOMPARE(changes, told);
        QCOMPARE(shownRows(files()), rows);
        QCOMPARE(gate->mostAtOnce.load(), 1);
    }
};

QTEST_MAIN(FileLooksTest)
#include "file_looks_test.moc"
