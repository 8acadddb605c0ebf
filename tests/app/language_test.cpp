// The window in German: what a person reads is translated, with the
// language's plural forms and decimal separator; what a program reads (the
// service's answers and log lines) stays as the core writes it.

#include "arrival_notices.hpp"
#include "http_client.hpp"
#include "languages.hpp"
#include "qt_frontend.hpp"
#include "recording_notifier.hpp"
#include "running_service.hpp"
#include "screen_fixture.hpp"
#include "screen_lists.hpp"
#include "texts.hpp"
#include "window.hpp"

#include <QCoreApplication>
#include <QFile>
#include <QLibraryInfo>
#include <QTest>

#include <filesystem>

using namespace pelnor;
using pelnor::testing::RecordingNotifier;
using pelnor::testing::Screen;

Q_DECLARE_METATYPE(pelnor::SenderQuestion)

namespace {

StateUpdate receivedFile(const std::string& name, const std::string& size) {
    return {.appendedMessage = receivedFileNote(name, size),
            .storedFile = std::pair{name, FileInfo{"/tmp/" + name, size, "2.5 MB", "3.0 MB"}}};
}

}  // namespace

class LanguageTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() {
        configureApplication();
        installTranslation(*QCoreApplication::instance(), windowLocale("de"));
    }

    // The upload's note, the tab's count and the call history's bar.
    void germanTextsAndPluralForms() {
        Screen screen;
        QtFrontend frontend(screen.state, screen.requests, screen.desktop);
        screen.state.apply(receivedFile("foto.jpg", "1.5 MB"));
        screen.settle();
        QCOMPARE(screen.state.messages()->textAt(0), QString("Datei empfangen: foto.jpg (1,5 MB)"));
        QCOMPARE(screen.item("filesTab")->property("accessibleName").toString(), QString("Dateien, 1 Datei"));
        QCOMPARE(screen.item("messagesTab")->property("accessibleName").toString(),
                 QString("Nachrichten, 1 Nachricht"));

        screen.state.apply(receivedFile("brief.pdf", "12.0 KB"));
        screen.settle();
        QCOMPARE(screen.item("filesTab")->property("accessibleName").toString(), QString("Dateien, 2 Dateien"));
        QCOMPARE(screen.item("filesTab")->property("label").toString(), QString("Dateien"));

        // A phone's text that reads like a file's note is shown as sent.
        screen.state.apply({.appendedMessage = receivedFileNote("foto.jpg", "1.5 MB")});
        QCOMPARE(screen.state.messages()->textAt(2), QString("Received file: foto.jpg (1.5 MB)"));

        frontend.callHistorySaved({.fileName = "call_history_1.json", .calls = 3});
        QTRY_COMPARE(screen.messageBar(), QString("Anrufliste empfangen: 3 Einträge"));
    }

    // A file's note restored from the history is worded again: the history
    // kept the file from the same sender at the same moment.
    void aRestoredFilesNoteInGerman() {
        Screen screen;
        History history;
        const std::string note = receivedFileNote("foto.jpg", "1.5 MB");
        history.messages = {{.id = 1, .preview = note, .bytes = 32, .arrivedMs = 5, .sender = "10.0.0.7"}};
        history.files = {{.name = "foto.jpg", .info = {.size = "1.5 MB"}, .arrivedMs = 5, .sender = "10.0.0.7"}};
        screen.state.restore(history);
        QCOMPARE(screen.state.messages()->textAt(0), QString("Datei empfangen: foto.jpg (1,5 MB)"));
    }

    // A sender's question is worded by the window from what the core says
    // is sent: whole German sentences, the size with a decimal comma, the
    // offer's further files in the plural.
    void germanSenderQuestions_data() {
        using Kind = SenderQuestion::Kind;
        QTest::addColumn<SenderQuestion>("question");
        QTest::addColumn<QString>("headline");
        QTest::newRow("a file") << SenderQuestion{.kind = Kind::file, .size = 2 * 1024 * 1024}
                                << "10.0.0.7 möchte eine Datei senden (2,0 MB)";
        QTest::newRow("a named file, %2 in its name")
            << SenderQuestion{.kind = Kind::file, .size = 2 * 1024 * 1024, .fileNames = {"Album/%2.jpg"}}
            << "10.0.0.7 möchte „Album/%2.jpg“ senden (2,0 MB)";
        QTest::newRow("a text") << SenderQuestion{.kind = Kind::text, .firstLine = "Hallo"}
                                << "10.0.0.7 möchte einen Text senden";
        QTest::newRow("a call history") << SenderQuestion{.kind = Kind::callHistory}
                                        << "10.0.0.7 möchte seine Anrufliste senden";
        QTest::newRow("five files") << SenderQuestion{.kind = Kind::offer, .fileNames = {"a", "b", "c", "d", "e"}}
                                    << "10.0.0.7 möchte Dateien senden: a, b, c und 2 weitere";
    }
    void germanSenderQuestions() {
        QFETCH(SenderQuestion, question);
        QFETCH(QString, headline);
        Screen screen;
        question.address = "10.0.0.7";
        screen.requests.askSender(question, [](SenderAnswer) {});
        QTRY_COMPARE(screen.text("questionTitle"), headline);
    }

    // The offer dialog over its model: the title, a row's details filled at
    // once (a size that holds "%2" shows as sent), the confirmation's plural.
    void germanOfferDialog() {
        Screen screen;
        std::vector<OfferResult> answers;
        screen.requests.offers()->offer(
            {"Pixel", {{"bild.jpg", "%2", "image/jpeg"}, {"brief.pdf", "12", "application/pdf"}}},
            [&](OfferResult result) { answers.push_back(std::move(result)); });
        QTRY_VERIFY(screen.item("offerTitle") && screen.shown("offerTitle"));
        QCOMPARE(screen.text("offerTitle"), QString("Android: Pixel möchte Dateien senden"));
        QCOMPARE(screen.visibleItems("offerDetails").value(0)->property("text").toString(),
                 QString("Größe: %2\nTyp: image/jpeg"));
        screen.click("selectAllButton");
        screen.click("acceptSelectedButton");
        QTRY_VERIFY(screen.object("confirmSelectionDialog")->property("opened").toBool());
        QCOMPARE(screen.object("confirmSelectionDialog")->property("text").toString(),
                 QString("Möchten Sie die 2 ausgewählten Dateien wirklich annehmen?"));
        screen.clickInTopDialog("confirmButton");
        QTRY_COMPARE(answers.size(), size_t(1));
    }

    // What could not be shared is worded by the window from the core's
    // refusal: its kind, the file's name, how many more were refused.
    void germanSharingRefusals() {
        Screen screen;
        test::RunningService running;
        screen.actions->shareThrough(running.service());
        const std::filesystem::path folder = running.downloadDirectory() / "Ordner";
        std::filesystem::create_directory(folder);
        const QUrl folderUrl = QUrl::fromLocalFile(QString::fromStdString(folder.string()));
        const QUrl absent = QUrl::fromLocalFile(QString::fromStdString((folder / "weg.txt").string()));
        const struct {
            QList<QUrl> files;
            QString text;
            QString bar;
        } cases[] = {
            {{folderUrl}, {}, "Keine Datei, die geteilt werden kann: Ordner"},
            {{folderUrl, absent},
             {},
             "Keine Datei, die geteilt werden kann: Ordner (und 1 weiteres Element nicht geteilt)"},
            {{absent, folderUrl, absent},
             {},
             "Keine Datei, die geteilt werden kann: weg.txt (und 2 weitere Elemente nicht geteilt)"},
            {{}, " \n ", "Es gibt keinen Text zum Teilen."},
            {{},
             QString(qsizetype(SharedItems::textBytes) + 1, 'x'),
             "Der Text ist zu lang zum Teilen: höchstens 64 KB."},
        };
        for (const auto& c : cases) {
            if (c.files.isEmpty()) screen.actions->shareText(c.text);
            else screen.actions->shareUrls(c.files);
            QTRY_COMPARE(screen.messageBar(), c.bar);
        }
    }

    // A notification's click is named in German where the desktop shows it.
    void germanNotificationAction() {
        Screen screen;
        RecordingNotifier notifier;
        ArrivalNotices notices(notifier, *screen.window());
        QCOMPARE(notifier.activationLabel, QString("Öffnen"));
    }

    // Qt's own texts (the folder chooser's buttons) follow, from Debian's
    // Qt translations (scripts/install-deps installs them).
    void qtsOwnTextsInGerman() {
        if (!QFile::exists(QLibraryInfo::path(QLibraryInfo::TranslationsPath) + "/qtbase_de.qm"))
            QSKIP("no qt6-translations-l10n here");
        QCOMPARE(QCoreApplication::translate("QPlatformTheme", "Cancel"), QString("Abbrechen"));
    }

    // The service behind a German window answers and logs as ever.
    void protocolTextsUnchanged() {
        test::RunningService running;
        QVERIFY(!running.log.linesStartingWith(texts::httpServerRunning).empty());
        const test::HttpReply received = test::httpRequest(running.port(), "POST", "/message", "hallo");
        QCOMPARE(received.status, 200);
        QCOMPARE(received.body, std::string(texts::messageReceived));
        const test::HttpReply unknown = test::httpRequest(running.port(), "GET", "/nowhere");
        QCOMPARE(unknown.body, std::string(texts::routeNotFound));
    }
};

QTEST_MAIN(LanguageTest)
#include "language_test.moc"
