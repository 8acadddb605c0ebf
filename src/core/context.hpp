#pragma once
// What a request handler may use of the service: its event loop and disk
// threads, its settings and the few shared parts below. The service builds
// one when it starts and binds it into the routes; a handler sees nothing
// else of the service. Core-internal: includes Asio.

#include "clock.hpp"
#include "config.hpp"
#include "frontend.hpp"
#include "log.hpp"
#include "memory_budget.hpp"
#include "net/beast.hpp"
#include "state_update.hpp"

#include <filesystem>
#include <functional>
#include <string>

namespace pelnor {

class BlockPool;
class SenderGate;

struct Context {
    net::io_context::executor_type executor;  // the service's event loop
    net::thread_pool& diskThreads;            // blocking file work (writes, fsync), so the loop never waits
    const ServiceConfig& config;
    const Log& log;
    Clock& clock;
    Frontend& frontend;
    StateUpdater update;  // applies to the service's state, then hands the update to the window
    // A received text from `sender`: listed through update once the history
    // has room for it, in arrival order; returns once its row is committed
    // (true), or its commit failed (false). Where no history is kept, it is
    // listed and the answer is true at once.
    std::function<awaitable<bool>(std::string text, std::string sender)> receiveText;
    std::filesystem::path downloadDirectory;
    MemoryBudget& bodyBudget;       // bodies held whole: what a parse of one may still take
    MemoryBudget& webSocketBudget;  // WebSocket messages being assembled
    BlockPool& uploadBlocks;        // the blocks uploads read into on their way to disk
    SenderGate& senders;            // whether a sender that is not paired may send (routes that receive)
};

}  // namespace pelnor
