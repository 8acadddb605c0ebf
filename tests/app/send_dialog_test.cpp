// Where the window tells a phone to send from: the QR dialog of the top bar
// and of "Get App" in a build without the companion app, and the Devices
// tab's empty state. The codes are decoded from the window's own pixels with
// zbarimg, as a phone's camera would read them.

#include "net/interfaces.hpp"
#include "screen_fixture.hpp"
#include "send_links.hpp"

#include <QProcess>
#include <QQmlEngine>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

using namespace pelnor;
using pelnor::testing::Screen;

namespace {

SendLinks* sendLinks(Screen& screen) {
    QQmlEngine* engine = qmlEngine(screen.window());
    return engine->singletonInstance<SendLinks*>(qmlTypeId("Pelnor", 1, 0, "SendLinks"));
}

// What a scanner reads from the code as the window draws it now.
QString decodeShownCode(Screen& screen, QQuickItem* code) {
    // The screen is settled before the grab, so the pixels show the state after the test's last
    // click or replaced function rather than an earlier frame.
    screen.settle();
    const QImage window = screen.window()->grabWindow();
    // mapRectToScene gives the item's place in logical units, while grabWindow returns device
    // pixels, so each edge is scaled by the ratio: at ratio 2, an item at (10, 20) of 100×100
    // becomes the pixel rectangle (20, 40) of 200×200.
    const qreal ratio = window.devicePixelRatio();
    const QRectF area = code->mapRectToScene(QRectF(0, 0, code->width(), code->height()));
    const QRect pixels(qRound(area.x() * ratio), qRound(area.y() * ratio), qRound(area.width() * ratio),
                       qRound(area.height() * ratio));
    // QTemporaryDir removes itself and the saved image when this function returns, which is after
    // zbarimg has been waited for.
    QTemporaryDir dir;
    const QString path = dir.filePath("code.png");
    // A failed save returns a text that no expected URL equals, so the caller's comparison fails
    // and prints it.
    if (!window.copy(pixels).save(path)) return "(not saved)";
    QProcess zbar;
    // --raw makes zbarimg print only the decoded data, without the symbol type before it, and
    // --quiet drops its summary line, so the output can be compared with a URL as it is.
    zbar.start("zbarimg", {"--quiet", "--raw", path});
    // Waits up to 20 seconds; trimmed() then removes the line end that zbarimg prints after the
    // data.
    zbar.waitForFinished(20000);
    return QString::fromUtf8(zbar.readAllStandardOutput()).trimmed();
}

const std::vector<NetInterface> twoNetworks = {
    {"eth0", {{true, "10.1.2.3"}, {false, "fd00::3"}}},
    {"wlan0", {{true, "192.168.7.9"}, {true, "10.1.2.3"}}},
};

}  // namespace

// Each test function gets a new Screen from init(); cleanup() saves a screenshot of a failure
// before that Screen is destroyed.
class SendDialogTest : public QObject {
    Q_OBJECT

    std::unique_ptr<Screen> screen;

private slots:
    void initTestCase() {
        // Skipping in initTestCase skips every test function of this class, including the one that
        // decodes nothing.
        if (QStandardPaths::findExecutable("zbarimg").isEmpty()) QSKIP("zbarimg (zbar-tools) is not installed");
    }
    void init() { screen = std::make_unique<Screen>(); }
    void cleanup() {
        // The screenshot has to be taken before reset(), since reset() destroys the window being
        // pictured.
        if (QTest::currentTestFailed()) screen->saveScreenshot(QTest::currentTestFunction());
        screen.reset();
    }

    void getAppWithoutTheCompanionAppShowsWhereToSendFrom() {
        // Get App in a build without the companion app opens the send dialog with a note in place
        // of a download.
        screen->click("getAppButton");
        QTRY_VERIFY(screen->shown("sendDialog"));
        QVERIFY(screen->shown("noAppNote"));
        QCOMPARE(screen->text("noAppNote"),
                 QString("No Android app is included. Any phone can send from its browser:"));
        // Nothing is copied or revealed: the placeholder is not handed out as an
        // app.
        QVERIFY(!std::filesystem::exists(screen->downloads() / "Pelnor"));
        // Besides no file in the downloads folder, nothing is revealed on the desktop and nothing
        // is logged.
        QVERIFY(screen->desktop.revealed.isEmpty());
        QVERIFY(screen->logLines.isEmpty());
        screen->pressEscape();
        QTRY_VERIFY(!screen->shown("sendDialog"));

        // The top bar's button opens the same dialog, but the note belongs to the Get App path
        // only.
        screen->click("sendFromPhoneButton");
        QTRY_VERIFY(screen->shown("sendDialog"));
        QVERIFY(!screen->shown("noAppNote"));
    }

    void theCodeReadsAsTheAddressShownAndFollowsTheChoice() {
        sendLinks(*screen)->setDefaultRoute([] { return std::string(); });
        sendLinks(*screen)->setLister([] { return twoNetworks; });
        // The Devices tab has its own items named sendUrl and sendQrCode, checked in the Devices
        // tab test below.
        screen->selectTab(1);  // the Devices tab's own code out of sight
        screen->click("sendFromPhoneButton");
        QTRY_VERIFY(screen->shown("sendDialog"));
        QVERIFY(screen->shown("addressSelector"));
        QCOMPARE(screen->visibleItems("address_10.1.2.3").size(), 1);
        QCOMPARE(screen->visibleItems("address_192.168.7.9").size(), 1);
        // The repeated address is named after eth0, the interface that lists it first.
        QCOMPARE(screen->text("address_10.1.2.3"), QString("eth0 — 10.1.2.3"));
        QCOMPARE(screen->text("address_192.168.7.9"), QString("wlan0 — 192.168.7.9"));

        QCOMPARE(screen->text("sendUrl"), QString("http://10.1.2.3:8080/send"));
        QCOMPARE(decodeShownCode(*screen, screen->item("sendQrCode")), QString("http://10.1.2.3:8080/send"));

        // Choosing the other row changes both the text and the drawn code; the code is decoded
        // again from new pixels.
        screen->click("address_192.168.7.9");
        QCOMPARE(screen->text("sendUrl"), QString("http://192.168.7.9:8080/send"));
        QCOMPARE(decodeShownCode(*screen, screen->item("sendQrCode")), QString("http://192.168.7.9:8080/send"));
    }

    // The code carries a pairing code; each opening of the dialog a fresh one.
    void theCodeCarriesAFreshPairingCodeEachTimeTheDialogOpens() {
        // Counts pairing calls; each call appends "#pair=code" and the next count, so the first
        // link ends in "#pair=code1" and a later one in a different number.
        int issued = 0;
        sendLinks(*screen)->setDefaultRoute([] { return std::string(); });
        sendLinks(*screen)->setLister([] { return twoNetworks; });
        sendLinks(*screen)->setPairing(
            [&issued](const std::string& url) { return url + "#pair=code" + std::to_string(++issued); });
        screen->selectTab(1);
        screen->click("sendFromPhoneButton");
        QTRY_VERIFY(screen->shown("sendDialog"));
        // The written URL stays bare; only the code carries the pairing fragment.
        QCOMPARE(screen->text("sendUrl"), QString("http://10.1.2.3:8080/send"));
        const QString first = decodeShownCode(*screen, screen->item("sendQrCode"));
        // Only the prefix is checked, because the count depends on how many times pairing was
        // asked for while the dialog opened; QVERIFY2 prints the decoded text on failure.
        QVERIFY2(first.startsWith("http://10.1.2.3:8080/send#pair=code"), qPrintable(first));

        screen->press(Qt::Key_Escape);
        QTRY_VERIFY(!screen->shown("sendDialog"));
        screen->click("sendFromPhoneButton");
        QTRY_VERIFY(screen->shown("sendDialog"));
        // Reopening after Escape is expected to show a code with another pairing fragment than the
        // first.
        const QString second = decodeShownCode(*screen, screen->item("sendQrCode"));
        QVERIFY2(second.startsWith("http://10.1.2.3:8080/send#pair=code"), qPrintable(second));
        QVERIFY(second != first);
        // Hands SendLinks an empty function, so the lambda holding a reference to the local issued
        // is not kept after this test returns.
        sendLinks(*screen)->setPairing({});
    }

    // No fakes here: the real interface listing and default route decide the expected address.
    void theDevicesTabShowsTheCodeOfTheDefaultRoutesAddress() {
        // The real listing and routes: the network this machine goes out by.
        const std::string outward = defaultRouteInterface();
        QString expected;
        for (const NetInterface& interface : listNetInterfaces()) {
            for (const NetAddress& address : interface.addresses) {
                // The isEmpty() check keeps the first match and ignores later addresses of the
                // same interface.
                if (interface.name == outward && address.ipv4 && expected.isEmpty())
                    expected = QString::fromStdString(address.text);
            }
        }
        // No default route, or only IPv6 on it, leaves nothing to expect, so the test is skipped
        // rather than failed.
        if (expected.isEmpty()) QSKIP("this machine has no default route over a LAN IPv4 address");
        // No tab is selected first: the Devices tab's card is expected on the window as it opens.
        QVERIFY(screen->shown("devicesSendCard"));
        const QString url = "http://" + expected + ":8080/send";
        QCOMPARE(screen->text("sendUrl"), url);
        QCOMPARE(decodeShownCode(*screen, screen->item("sendQrCode")), url);
        // The address selector may be shown only when SendLinks offers more than one address.
        QVERIFY(!screen->shown("addressSelector") || sendLinks(*screen)->addresses().size() > 1);
    }

    void withoutANetworkTheWindowSaysSoInsteadOfACode() {
        // The hint is checked right after setLister, with no refresh called, so replacing the
        // lister is expected to update what the window shows.
        sendLinks(*screen)->setLister([] { return std::vector<NetInterface>{}; });
        QVERIFY(!screen->shown("sendQrFrame"));
        QVERIFY(screen->text("sendHint").startsWith("This computer has no network connection"));
        // Only networks no phone is on (Docker's bridge, a VPN): said the same way, in the dialog too.
        sendLinks(*screen)->setLister([] {
            // docker0 has a broadcast address and tun0 has none (third field false); neither is
            // expected to be offered.
            return std::vector<NetInterface>{{"docker0", {{true, "172.17.0.1"}}},
                                             {"tun0", {{true, "10.8.0.6"}}, false}};
        });
        screen->click("sendFromPhoneButton");
        QTRY_VERIFY(screen->shown("sendDialog"));
        QVERIFY(!screen->shown("sendQrFrame"));
        QCOMPARE(screen->text("sendHint"), QString("This computer has no network connection a phone could reach. "
                                                   "Connect it to the phone's Wi-Fi network."));
        screen->pressEscape();
        QTRY_VERIFY(!screen->shown("sendDialog"));
        sendLinks(*screen)->setLister([] {
            // A lister that throws EACCES: the return after the throw only gives the lambda its
            // return type. The expected result is no code frame, as for no network.
            throw std::system_error(EACCES, std::generic_category());
            return twoNetworks;
        });
        QVERIFY(!screen->shown("sendQrFrame"));
        // Putting a working lister back brings the code frame back, with no reopening needed.
        sendLinks(*screen)->setLister([] { return twoNetworks; });
        QVERIFY(screen->shown("sendQrFrame"));
    }
};

// QTEST_MAIN, not the GUI-less form, because the tests draw and grab a window.
QTEST_MAIN(SendDialogTest)
#include "send_dialog_test.moc"
