#include "stop_requests.hpp"

#include <windows.h>

#include <chrono>
#include <condition_variable>
#include <mutex>

namespace pelnor {
namespace {

// The console handler runs on a thread of its own that Windows makes; it
// reaches the one StopRequests through this state.
struct Shared {
    std::mutex mutex;
    std::condition_variable changed;
    bool requested = false;
    bool stopped = false;
};

Shared shared;

BOOL WINAPI onConsoleEvent(DWORD event) {
    std::unique_lock lock(shared.mutex);
    shared.requested = true;
    shared.changed.notify_all();
    // Closing the console, logging off or shutting down ends the process
    // when this returns: give the service the time to stop first.
    if (event == CTRL_CLOSE_EVENT || event == CTRL_LOGOFF_EVENT || event == CTRL_SHUTDOWN_EVENT) {
        shared.changed.wait_for(lock, std::chrono::seconds(4), [] { return shared.stopped; });
    }
    return TRUE;
}

}  // namespace

StopRequests::StopRequests() { ::SetConsoleCtrlHandler(onConsoleEvent, TRUE); }

StopRequests::~StopRequests() { ::SetConsoleCtrlHandler(onConsoleEvent, FALSE); }

void StopRequests::wait() {
    std::unique_lock lock(shared.mutex);
    shared.changed.wait(lock, [] { return shared.requested; });
}

void StopRequests::stopped() {
    const std::lock_guard lock(shared.mutex);
    shared.stopped = true;
    shared.changed.notify_all();
}

}  // namespace pelnor
