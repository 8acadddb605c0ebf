/*
 * Awaitable wrappers over askWindow for the two window calls that answer. Each lambda captures its
 * parameter by reference, and that parameter lives in the coroutine frame for as long as the wait
 * lasts.
 */
#include "frontend_calls.hpp"

namespace pelnor {

awaitable<UriOpenResult> askOpenUri(net::io_context::executor_type loop, Frontend& frontend, std::string uri) {
    co_return co_await askWindow<UriOpenResult>(
        loop, frontend, [&uri](Frontend& window, auto done) { window.openUri(uri, std::move(done)); });
}

awaitable<OfferResult> askOfferFiles(net::io_context::executor_type loop, Frontend& frontend, FileOffer offer) {
    co_return co_await askWindow<OfferResult>(
        loop, frontend, [&offer](Frontend& window, auto done) { window.offerFiles(offer, std::move(done)); });
}

}  // namespace pelnor
