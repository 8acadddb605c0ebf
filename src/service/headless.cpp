#include "headless.hpp"

#include "frontend.hpp"
#include "history/history_store.hpp"
#include "instance_lock.hpp"
#include "log.hpp"
#include "service.hpp"
#include "stop_requests.hpp"
#include "stored_settings.hpp"

#include <cstdio>
#include <thread>

namespace pelnor {

int runHeadless() {
    const InstanceLock instance(instanceDirectory());
    if (!instance.acquired()) {
        std::fprintf(stderr, "%s\n", alreadyRunning(instance.holder()).c_str());
        return 1;
    }

    StopRequests stopRequests;  // before any thread starts
    {
        DetachedFrontend frontend;
        const Log log = Log::toStandardError();
        ServiceConfig config;
        applyStoredSettings(settingsFile(), config);
        // Declared before the service, which queues into it until it has
        // stopped. Nothing here shows what it holds: it reads none of it.
        HistoryStore history(defaultHistoryFile(), log);
        Service service(config, frontend, log);
        service.keepHistoryIn(history);
        std::thread serviceThread([&] { service.run(); });

        stopRequests.wait();
        service.stop();
        serviceThread.join();
    }
    stopRequests.stopped();
    return 0;
}

}  // namespace pelnor
