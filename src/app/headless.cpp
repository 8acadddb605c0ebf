#include "headless.hpp"

#include "frontend.hpp"
#include "history/history_store.hpp"
#include "log.hpp"
#include "service.hpp"
#include "settings.hpp"
#include "single_instance.hpp"

#include <csignal>
#include <cstdio>
#include <thread>

namespace pelnor {

int runHeadless() {
    const InstanceLock instance(instanceDirectory());
    if (!instance.acquired()) {
        std::fprintf(stderr, "%s\n", qPrintable(alreadyRunning(instance.holder())));
        return 1;
    }

    // Block the stop signals in every thread, then wait for one here.
    sigset_t stopSignals;
    sigemptyset(&stopSignals);
    sigaddset(&stopSignals, SIGINT);
    sigaddset(&stopSignals, SIGTERM);
    pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);

    DetachedFrontend frontend;
    const Log log = Log::toStandardError();
    ServiceConfig config;
    applyStoredSettings(settingsFile(), config);
    // Declared before the service, which queues into it until it has stopped.
    HistoryStore history(defaultHistoryFile(), log);
    Service service(config, frontend, log);
    service.keepHistoryIn(history);
    std::thread serviceThread([&] { service.run(); });

    int received = 0;
    sigwait(&stopSignals, &received);
    service.stop();
    serviceThread.join();
    return 0;
}

}  // namespace pelnor
