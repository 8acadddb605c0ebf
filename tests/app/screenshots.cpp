// Renders the window in its main states to PNG files for people to look at.
// Run under Xvfb with the xcb platform: the offscreen platform's software
// renderer drops Material's elevated items.
//   pelnor_screenshots <output directory> [<language setting>]
// The window speaks the language setting's language ("de", "ja", …), or the
// desktop's (LANG) without one, as the application does.

#include "languages.hpp"
#include "screen_fixture.hpp"
#include "screen_lists.hpp"
#include "send_links.hpp"
#include "tray.hpp"
#include "window.hpp"

#include <QApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QMenu>
#include <QPainter>
#include <QQmlEngine>
#include <QTemporaryDir>
#include <QTest>

#include <cstdio>

using namespace pelnor;
using pelnor::testing::Screen;

namespace {

QString outputDir;

void settle() { QTest::qWait(400); }

void save(Screen& screen, const QString& name) {
    settle();
    const QString path = outputDir + "/" + name + ".png";
    if (!screen.window()->grabWindow().save(path)) std::fprintf(stderr, "could not save %s\n", qPrintable(path));
    else std::printf("%s\n", qPrintable(path));
}

StateUpdate base() {
    StateUpdate update;
    update.isServerRunning = true;
    return update;
}

void fill(Screen& screen) {
    StateUpdate up = base();
    up.isConnected = true;
    screen.state.apply(up);
    for (const char* device : {"192.168.1.23 - Android Device", "192.168.1.41 - Android Device"}) {
        StateUpdate d;
        d.addedDevice = device;
        screen.state.apply(d);
    }
    // A phone paired through the QR code, and an address always accepted.
    const std::int64_t now = QDateTime::currentMSecsSinceEpoch();
    StateUpdate paired;
    paired.pairedPhone = PairedPhone{
        .keyHash = "a1", .name = "Pixel 7", .lastAddress = "192.168.1.23", .lastSeenMs = now, .pairedMs = now};
    paired.acceptedSender = AcceptedSender{.address = "192.168.1.41", .acceptedMs = now - 3'600'000};
    screen.state.apply(paired);
    for (const char* text :
         {"Hello from the phone", "Look at https://example.com/article?id=42",
          "The train is late again, so we can meet at the caf\u00e9 by the station instead of the office: I will bring "
          "the printed plans and the messages list so we can go through them together before the meeting starts",
          "https://example.com/a/very/long/address/without/any/blank/in/it/that/must/still/wrap/inside/the/row?"
          "query=1234567890abcdef"}) {
        StateUpdate m;
        m.appendedMessage = text;
        screen.state.apply(m);
    }
    // A picture (its row shows its thumbnail), a document, and a file moved
    // away behind the window's back (its row shows as missing).
    const std::filesystem::path downloads = screen.downloads();
    std::filesystem::create_directories(downloads);
    QImage photo(640, 427, QImage::Format_RGB32);
    QPainter painter(&photo);
    QLinearGradient sky(0, 0, 0, 427);
    sky.setColorAt(0, QColor("#4A90D9"));
    sky.setColorAt(0.55, QColor("#F6C98B"));
    sky.setColorAt(0.56, QColor("#1F5F8B"));
    sky.setColorAt(1, QColor("#0B2F4A"));
    painter.fillRect(photo.rect(), sky);
    painter.setBrush(QColor("#FFE08A"));
    painter.setPen(Qt::NoPen);
    painter.drawEllipse(QPoint(430, 200), 60, 60);
    painter.end();
    photo.save(QString::fromStdString((downloads / "holiday.jpg").string()), "JPEG");
    QFile notes(QString::fromStdString((downloads / "notes.pdf").string()));
    if (notes.open(QIODevice::WriteOnly)) notes.write("%PDF-1.4\n");
    for (const char* name :
         {"holiday.jpg", "notes.pdf",
          "scan_of_the_signed_rental_agreement_for_the_new_flat_second_version_final_2026-12-15.pdf"}) {
        StateUpdate f;
        f.storedFile = {name, FileInfo{(downloads / name).string(), "2.4 MB", "18.3 MB", "22.1 MB"}};
        // The first one's note ends the messages, as an upload appends it.
        if (std::string_view(name) == "holiday.jpg") f.appendedMessage = receivedFileNote(name, "2.4 MB");
        screen.state.apply(f);
    }
    while (screen.state.files()->looking()) QTest::qWait(10);  // the disk is looked at on a worker
}

}  // namespace

int main(int argc, char** argv) {
    configureApplication();
    QApplication app(argc, argv);
    std::setvbuf(stdout, nullptr, _IONBF, 0);
    outputDir = argc > 1 ? argv[1] : "screenshots";
    installTranslation(app, windowLocale(argc > 2 ? argv[2] : QString()));
    QDir().mkpath(outputDir);
    // Thumbnails go to a cache of their own, not the user's.
    const QTemporaryDir cache;
    qputenv("XDG_CACHE_HOME", cache.path().toUtf8());

    {
        Screen screen;
        screen.state.apply(base());
        save(screen, "01-empty");

        StateUpdate receiving;
        receiving.isConnected = true;
        receiving.isReceivingFile = true;
        receiving.progress = 42.5;
        receiving.transferSpeed = "12.4 MB/s";
        receiving.maxSpeed = "15.0 MB/s";
        receiving.transfer = TransferRow{.id = 1,
                                         .fileName = "video.mp4",
                                         .sender = "192.168.1.20",
                                         .progress = 42.5,
                                         .speed = "12.4 MB/s",
                                         .maxSpeed = "15.0 MB/s"};
        screen.state.apply(receiving);
        save(screen, "02-receiving");

        StateUpdate second;
        second.transfer = TransferRow{.id = 2,
                                      .fileName = "IMG_0001.jpg",
                                      .sender = "192.168.1.21",
                                      .progress = 11.9,
                                      .speed = "3.1 MB/s",
                                      .maxSpeed = "4.0 MB/s"};
        screen.state.apply(second);
        save(screen, "02b-receiving-two");
    }
    {
        Screen screen;
        fill(screen);
        save(screen, "03-devices");
        screen.click(screen.visibleItems("renameButton").value(0));
        save(screen, "03b-rename-phone-dialog");
        screen.pressEscape();
        settle();
        screen.selectTab(1);
        save(screen, "04-messages");
        screen.requests.showNotice();
        save(screen, "05-notice");
        screen.click(screen.visibleItems("clearAllButton").first());
        save(screen, "06-clear-messages-dialog");
        screen.pressEscape();
        settle();
        screen.selectTab(2);
        screen.click(screen.visibleItems("expandArea").first());
        save(screen, "07-files-expanded");
        screen.click("deleteButton");
        save(screen, "08-delete-file-dialog");
        screen.pressEscape();
        settle();
        screen.click(screen.visibleItems("clearAllButton").first());
        save(screen, "09-clear-files-dialog");
        screen.pressEscape();
        settle();
        screen.requests.showMessageBar(
            QCoreApplication::translate("pelnor::ScreenActions", "File deleted successfully"));
        save(screen, "10-message-bar");
    }
    {
        Screen screen;
        screen.state.apply(base());
        FileOffer offer{"Pixel 7",
                        {{"IMG_2041.jpg", "3481920", "image/jpeg"},
                         {"recording.m4a", "1048576", "audio/mp4"},
                         {"notes.txt", "null", "null"}}};
        screen.requests.offers()->offer(offer, [](OfferResult) {});
        settle();
        screen.click(screen.visibleItems("offerCheck").first());
        save(screen, "11-offer-dialog");
        screen.click("acceptSelectedButton");
        save(screen, "12-offer-confirmation");
        screen.requests.showNotice();
        save(screen, "13-notice-over-dialogs");
    }
    {
        Screen screen;
        screen.state.apply(base());
        QMetaObject::invokeMethod(screen.actions.get(), "openApkFolder");
        // The copy is quick; show the dialog as it looks while it runs.
        QObject* preparing = screen.object("preparingDialog");
        QTest::qWait(600);
        preparing->setProperty("visible", true);
        save(screen, "14-preparing-app-dialog");
    }
    {
        // Example addresses, the same in every picture.
        Screen screen;
        screen.state.apply(base());
        auto* links = qmlEngine(screen.window())->singletonInstance<SendLinks*>(qmlTypeId("Pelnor", 1, 0, "SendLinks"));
        links->setDefaultRoute([] { return std::string("wlan0"); });
        links->setLister([] { return std::vector<NetInterface>{{"wlan0", {{true, "192.168.1.20"}}}}; });
        save(screen, "17-devices-send-card");
        screen.click("getAppButton");
        save(screen, "18-get-app-without-app");
        screen.pressEscape();
        settle();
        links->setLister([] {
            // Docker's bridge is left out; the default route's Wi-Fi comes first.
            return std::vector<NetInterface>{{"docker0", {{true, "172.17.0.1"}}},
                                             {"eth0", {{true, "10.0.0.5"}}},
                                             {"wlan0", {{true, "192.168.1.20"}}}};
        });
        screen.click("sendFromPhoneButton");
        save(screen, "19-send-dialog");
    }
    {
        Screen screen;
        screen.state.apply(base());
        screen.requests.showSettings();
        save(screen, "20-settings-dialog");

        // The tray's menu as the desktop shows it beside the icon.
        Tray tray(screen.state);
        tray.menu().popup(QPoint(0, 0));
        settle();
        tray.menu().grab().save(outputDir + "/21-tray-menu.png");
        std::printf("%s/21-tray-menu.png\n", qPrintable(outputDir));
    }
    {
        // Without the mouse: Ctrl+2 puts the keys in the list (its current
        // row ringed), Tab then reaches the row's buttons.
        Screen screen;
        fill(screen);
        screen.press(Qt::Key_2, Qt::ControlModifier);
        screen.press(Qt::Key_Down);
        save(screen, "22-keyboard-list-focus");
        screen.press(Qt::Key_Tab);
        save(screen, "23-keyboard-button-focus");
    }
    {
        // The Shared tab: empty, then a file fetched twice, a text and a file
        // changed since it was shared; Remove All asks first.
        Screen screen;
        screen.state.apply(base());
        screen.selectTab(3);
        save(screen, "25-shared-empty");
        StateUpdate report;
        report.sharedItem = SharedItem{.id = "1", .name = "Quarterly report.pdf", .size = 2'483'200, .fetches = 2};
        screen.state.apply(report);
        StateUpdate text;
        text.sharedItem =
            SharedItem{.id = "2", .kind = SharedItem::Kind::Text, .name = "Wi-Fi password: correct horse", .size = 29};
        screen.state.apply(text);
        StateUpdate changed;
        changed.sharedItem = SharedItem{.id = "3", .name = "holiday.mp4", .size = 48'300'000, .unavailable = true};
        screen.state.apply(changed);
        save(screen, "26-shared");
        screen.click(screen.visibleItems("clearAllButton").first());
        save(screen, "27-unshare-all-dialog");
    }
    {
        // The narrowest window: the top bar's buttons as icons; the
        // settings button with its keyboard ring.
        Screen screen;
        screen.state.apply(base());
        screen.window()->resize(480, 480);
        screen.item("settingsButton")->forceActiveFocus(Qt::TabFocusReason);
        save(screen, "24-narrow-top-bar");
    }
    return 0;
}
