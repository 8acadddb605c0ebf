#include "window.hpp"

#include "arrival_notices.hpp"
#include "config.hpp"
#include "desktop_notifier.hpp"
#include "desktop_services.hpp"
#include "log.hpp"
#include "qt_frontend.hpp"
#include "screen_actions.hpp"
#include "screen_state.hpp"
#include "service.hpp"
#include "single_instance.hpp"

#include <QtQml/qqmlextensionplugin.h>
#include <QGuiApplication>
#include <QIcon>
#include <QQmlApplicationEngine>
#include <QQuickStyle>
#include <QQuickWindow>
#include <QUrl>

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

bool loadServerScreen(QQmlApplicationEngine& engine, ScreenState& state, ScreenActions& actions) {
    engine.addImportPath("qrc:/qt/qml");
    engine.setInitialProperties({{"state", QVariant::fromValue(&state)},
                                 {"actions", QVariant::fromValue(&actions)},
                                 {"companionAppIncluded", PELNOR_COMPANION_APP_INCLUDED}});
    engine.load(QUrl("qrc:/qt/qml/Pelnor/Main.qml"));
    return !engine.rootObjects().isEmpty();
}

int runWindow(int argc, char** argv) {
    configureApplication();
    QGuiApplication app(argc, argv);

    // A second launch brings the running window forward and ends.
    const std::filesystem::path instances = instanceDirectory();
    const QString showSocket = QString::fromStdString((instances / "window.socket").string());
    const InstanceLock instance(instances);
    if (!instance.acquired()) {
        if (ShowRequests::ask(showSocket)) return 0;
        std::fprintf(stderr, "%s\n", qPrintable(alreadyRunning(instance.holder())));
        return 1;
    }
    // The installed theme icon, or the same drawing built into the binary.
    QGuiApplication::setWindowIcon(QIcon::fromTheme("pelnor", QIcon(":/icons/pelnor.svg")));

    const Log log = Log::toStandardError();
    auto services = makeSystemDesktopServices();
    ScreenState state;
    ScreenActions actions(state, *services, log, defaultDownloadDirectory(), ":/assets/android_pelnor.apk");
    QtFrontend frontend(state, *services);

    // The service starts first so that its start hook's update (service
    // running) is already queued when the first frame is drawn.
    Service service(ServiceConfig{}, frontend, log);
    std::thread serviceThread([&] { service.run(); });
    const auto stopService = [&] {
        frontend.setAttached(false);
        service.stop();
        serviceThread.join();
    };

    QQmlApplicationEngine engine;
    if (!loadServerScreen(engine, state, actions)) {
        stopService();
        return 1;
    }
    auto* window = qobject_cast<QQuickWindow*>(engine.rootObjects().first());
    ShowRequests showRequests(showSocket);
    QObject::connect(&showRequests, &ShowRequests::showRequested, window, [window] {
        window->show();
        window->raise();
        window->requestActivate();
    });
    auto notifier = makeSystemDesktopNotifier();
    ArrivalNotices notices(*notifier, *window);
    frontend.setArrivalNotices(&notices);
    frontend.setAttached(true);
    // On closing, QML removes the notice and its timer; after that nothing
    // may be shown any more.
    QObject::connect(window, &QQuickWindow::visibleChanged, window, [&frontend, window] {
        if (!window->isVisible()) frontend.setAttached(false);
    });

    const int status = app.exec();
    stopService();
    return status;
}

}  // namespace pelnor
