/*
 * Blocks SIGINT and SIGTERM in the constructing thread so later threads inherit the mask, and wait
 * takes one with sigwait; stopped has nothing to signal here.
 */
#include "stop_requests.hpp"

#include <pthread.h>
#include <csignal>

namespace pelnor {
namespace {

sigset_t stopSignals() {
    sigset_t set;
    sigemptyset(&set);
    sigaddset(&set, SIGINT);
    sigaddset(&set, SIGTERM);
    return set;
}

}  // namespace

StopRequests::StopRequests() {
    const sigset_t set = stopSignals();
    pthread_sigmask(SIG_BLOCK, &set, nullptr);
}

StopRequests::~StopRequests() = default;

void StopRequests::wait() {
    const sigset_t set = stopSignals();
    int received = 0;
    sigwait(&set, &received);
}

void StopRequests::stopped() {}

}  // namespace pelnor
