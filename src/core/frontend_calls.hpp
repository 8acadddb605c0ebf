#pragma once
// Frontend calls that answer, as awaitables on the service's event loop.
// The window answers on its own thread (or at once, inside the call); the
// answer is posted back to the loop, where the waiting handler resumes. A
// work guard keeps the loop alive while the window has the question.
// Core-internal: includes Asio.

#include "frontend.hpp"
#include "net/beast.hpp"

#include <memory>
#include <mutex>
#include <optional>
#include <utility>

namespace pelnor {

// Asks the window through `call(frontend, done)` and resumes on `loop` with
// the value that `done` receives. Only the first answer counts. A window that drops
// `done` without calling it answers with a default-constructed Result.
//
//   OfferResult r = co_await askWindow<OfferResult>(loop, frontend, [&](Frontend& f, auto done) {
//       f.offerFiles(offer, std::move(done));
//   });
template <class Result, class Call>
awaitable<Result> askWindow(net::io_context::executor_type loop, Frontend& frontend, Call call) {
    auto initiate = [&loop, &frontend, &call](auto handler) {
        using Handler = decltype(handler);
        struct Pending {
            Pending(Handler h, net::io_context::executor_type loop)
                : handler(std::move(h)), work(net::make_work_guard(loop)) {}
            ~Pending() { answer(Result{}); }
            void answer(Result result) {
                std::optional<Handler> taken;
                {
                    std::lock_guard lock(mutex);
                    if (!handler) return;
                    taken.emplace(std::move(*handler));
                    handler.reset();
                }
                net::post(work.get_executor(),
                          [h = std::move(*taken), r = std::move(result)]() mutable { std::move(h)(std::move(r)); });
                work.reset();
            }
            std::mutex mutex;
            std::optional<Handler> handler;
            net::executor_work_guard<net::io_context::executor_type> work;
        };
        auto pending = std::make_shared<Pending>(std::move(handler), loop);
        call(frontend, std::function<void(Result)>([pending](Result result) { pending->answer(std::move(result)); }));
    };
    co_return co_await net::async_initiate<decltype(net::use_awaitable), void(Result)>(initiate, net::use_awaitable);
}

// Whether the desktop can open `uri`, and its opening when it can.
awaitable<UriOpenResult> askOpenUri(net::io_context::executor_type loop, Frontend& frontend, std::string uri);

// The offer dialog's result, once the user has closed it.
awaitable<OfferResult> askOfferFiles(net::io_context::executor_type loop, Frontend& frontend, FileOffer offer);

}  // namespace pelnor
