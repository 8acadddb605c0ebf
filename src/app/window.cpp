#include "window.hpp"

#include "arrival_notices.hpp"
#include "config.hpp"
#include "desktop_notifier.hpp"
#include "desktop_services.hpp"
#include "headless.hpp"
#include "history/history_store.hpp"
#include "languages.hpp"
#include "log.hpp"
#include "qt_frontend.hpp"
#include "screen_actions.hpp"
#include "screen_requests.hpp"
#include "screen_state.hpp"
#include "send_links.hpp"
#include "service.hpp"
#include "settings.hpp"
#include "single_instance.hpp"
#include "texts.hpp"
#include "thumbnails.hpp"
#include "tray.hpp"

#include <QtQml/qqml.h>
#include <QtQml/qqmlextensionplugin.h>
#include <QApplication>
#include <QCloseEvent>
#include <QIcon>
#include <QQmlApplicationEngine>
#include <QQuickStyle>
#include <QQuickWindow>
#include <QUrl>

#include <unistd.h>

#include <cstdio>
#include <thread>

// The QML module "Pelnor" is linked statically.
Q_IMPORT_QML_PLUGIN(PelnorPlugin)

namespace pelnor {

void configureApplication() {
    QGuiApplication::setApplicationName("Pelnor");
    QGuiApplication::setApplicationDisplayName("Pelnor");
    // Ties the window to the launcher entry, whose icon the desktop shell shows.
    QGuiApplication::setDesktopFileName("pelnor");
    QQuickStyle::setStyle("Material");
}

bool loadServerScreen(QQmlApplicationEngine& engine, ScreenState& state, ScreenRequests& requests,
                      ScreenActions& actions, Settings& settings) {
    engine.addImportPath("qrc:/qt/qml");
    engine.addImageProvider("thumbnails", new ThumbnailProvider);  // the engine owns it
    engine.setInitialProperties({{"state", QVariant::fromValue(&state)},
                                 {"requests", QVariant::fromValue(&requests)},
                                 {"actions", QVariant::fromValue(&actions)},
                                 {"settings", QVariant::fromValue(&settings)},
                                 {"companionAppIncluded", PELNOR_COMPANION_APP_INCLUDED}});
    engine.load(QUrl("qrc:/qt/qml/Pelnor/Main.qml"));
    return !engine.rootObjects().isEmpty();
}

namespace {

// Closing the window hides it in the tray while the user wants that and a
// tray is there; the first time, a notification says where it went.
class CloseToTray : public QObject {
public:
    CloseToTray(QQuickWindow& window, Tray& tray, Settings& settings)
        : m_window(window), m_tray(tray), m_settings(settings) {
        window.installEventFilter(this);
    }
    bool hidden() const { return m_hidden; }
    void shown() { m_hidden = false; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched != &m_window || event->type() != QEvent::Close) return false;
        if (!Tray::available() || !m_settings.keepRunning()) return false;
        event->ignore();
        m_hidden = true;
        m_window.hide();
        if (!m_settings.closedToTrayBefore()) {
            m_settings.noteClosedToTray();
            m_tray.notify(QObject::tr("Pelnor keeps running"),
                          QObject::tr("It goes on receiving from phones. Quit it from the tray icon's menu."));
        }
        return true;
    }

private:
    QQuickWindow& m_window;
    Tray& m_tray;
    Settings& m_settings;
    bool m_hidden = false;
};

void bringForward(QQuickWindow* window) {
    window->show();
    window->raise();
    window->requestActivate();
}

}  // namespace

int runWindow(int argc, char** argv, PageRequest page) {
    // A second launch brings the running window forward and ends; one
    // that asks for the desktop page gets a link from the running instance.
    // Neither needs the display.
    const std::filesystem::path instances = instanceDirectory();
    const InstanceLock instance(instances);
    if (const auto status = handOverPageRequest(instance, instances, page)) return *status;
    if (!instance.acquired()) {
        if (ShowRequests::ask(instances)) return 0;
        std::fprintf(stderr, "%s\n", alreadyRunning(instance.holder()).c_str());
        return 1;
    }

    configureApplication();
    QApplication app(argc, argv);
    // Started hidden (at login), it waits in the tray.
    const bool startHidden = QApplication::arguments().contains("--hidden") && Tray::available();
    // The installed theme icon, or the same drawing built into the binary.
    QGuiApplication::setWindowIcon(QIcon::fromTheme("pelnor", QIcon(":/icons/pelnor.svg")));

    const Log log = Log::toStandardError();
    auto services = makeSystemDesktopServices();
    ScreenState state;
    ScreenRequests requests;
    Settings settings(QString::fromStdString(settingsFile().string()), autostartFile(),
                      QApplication::applicationFilePath());
    installTranslation(app, windowLocale(settings.language()));
    ServiceConfig config;
    applyStoredSettings(settingsFile(), config);
    // The history is read before anything can arrive, so the restored rows
    // come first; the window shows them from its first frame.
    HistoryStore history(defaultHistoryFile(), log);
    const History restored = history.takeRestored();
    state.restore(restored);
    ScreenActions actions(state, requests, *services, log, ":/assets/android_pelnor.apk");
    actions.keepHistoryIn(history);
    QtFrontend frontend(state, requests, *services);

    // The service starts first so that its start hook's update (service
    // running) is already queued when the first frame is drawn.
    Service service(config, frontend, log);
    service.keepHistoryIn(history, restored);
    // The page shows the window's settings; each side hears of the other's changes.
    service.offerSettingsInDesktopPage(settings.forDesktopPage());
    QObject::connect(&settings, &Settings::changed, &settings, [&service] { service.desktopPageSettingsChanged(); });
    if (PELNOR_COMPANION_APP_INCLUDED) {
        service.offerAppInDesktopPage(
            [&actions] { QMetaObject::invokeMethod(&actions, &ScreenActions::openApkFolder, Qt::QueuedConnection); });
    }
    // The page's "Choose Files…" opens the window's own chooser.
    service.offerFileChooserInDesktopPage([&actions](auto chosen) {
        QMetaObject::invokeMethod(
            &actions, [&actions, chosen = std::move(chosen)] { actions.chooseFiles(chosen); }, Qt::QueuedConnection);
    });
    actions.tellChangesTo([&service](StateUpdate change) { service.userChanged(std::move(change)); });
    actions.changePairingThrough({
        .forgetPhone = [&service](std::string keyHash) { service.forgetPhone(std::move(keyHash)); },
        .renamePhone = [&service](std::string keyHash,
                                  std::string name) { service.renamePhone(std::move(keyHash), std::move(name)); },
        .forgetSender = [&service](std::string address) { service.forgetSender(std::move(address)); },
    });
    actions.shareThrough(service);
    std::thread serviceThread([&] { service.run(); });
    const auto stopService = [&] {
        frontend.setAttached(false);
        service.stop();
        serviceThread.join();
    };

    QQmlApplicationEngine engine;
    if (!loadServerScreen(engine, state, requests, actions, settings)) {
        stopService();
        return 1;
    }
    auto* window = qobject_cast<QQuickWindow*>(engine.rootObjects().first());
    engine.singletonInstance<SendLinks*>(qmlTypeId("Pelnor", 1, 0, "SendLinks"))
        ->setPairing([&service](const std::string& url) { return service.pairingLink(url); });
    Tray tray(state);
    CloseToTray closeToTray(*window, tray, settings);
    const auto show = [window, &closeToTray] {
        closeToTray.shown();
        bringForward(window);
    };
    ShowRequests showRequests(
        instances, [&service] { return service.loginLink(); }, log);
    QObject::connect(&showRequests, &ShowRequests::showRequested, window, show);
    QObject::connect(&tray, &Tray::showRequested, window, show);
    QObject::connect(&tray, &Tray::toggleRequested, window, [window, show] {
        if (window->isVisible() && window->isActive()) window->close();
        else show();
    });
    QObject::connect(&tray, &Tray::sendRequested, window, [&requests, show] {
        show();
        requests.showSendDialog();
    });
    QObject::connect(&tray, &Tray::settingsRequested, window, [&requests, show] {
        show();
        requests.showSettings();
    });
    QObject::connect(&tray, &Tray::quitRequested, &app, &QApplication::quit);
    // A phone's offer waits for an answer: its dialog must be seen.
    QObject::connect(requests.offers(), &OfferQueue::offered, window, show);
    QObject::connect(&requests, &ScreenRequests::senderAsked, window, show);
    tray.show();
    if (startHidden) window->hide();
    if (const auto& aside = history.movedAside()) {
        requests.showMessageBar(QObject::tr("The history could not be read; a new one was started. The old file: %1")
                                    .arg(QString::fromStdString(aside->string())));
    }
    auto notifier = makeSystemDesktopNotifier();
    ArrivalNotices notices(*notifier, *window);
    frontend.setArrivalNotices(&notices);
    frontend.setAttached(true);
    std::optional<PageOpener> pageOpener;  // --open: the page too, once it is up
    if (page == PageRequest::open) pageOpener.emplace(service, log);
    // On closing, QML removes the notice and its timer; after that nothing
    // may be shown any more. Hidden in the tray, the window stays attached:
    // dialogs and bars wait for it.
    QObject::connect(window, &QQuickWindow::visibleChanged, window, [&frontend, window, &closeToTray] {
        if (!window->isVisible() && !closeToTray.hidden()) frontend.setAttached(false);
    });

    const int status = app.exec();
    stopService();
    if (settings.restartRequested()) {
        // The instance lock closes with the old image (close-on-exec); no
        // destructor runs, so the history writes what is queued now.
        history.flush();
        const QByteArray program = QApplication::applicationFilePath().toLocal8Bit();
        char* const arguments[] = {const_cast<char*>(program.constData()), nullptr};
        ::execv(program.constData(), arguments);
        std::perror("pelnor: cannot restart");
    }
    return status;
}

}  // namespace pelnor
