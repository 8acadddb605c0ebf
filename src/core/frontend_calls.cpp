#include "frontend_calls.hpp"

namespace pelnor {

awaitable<UriOpenResult> askOpenUri(Service& service, std::string uri) {
    co_return co_await askWindow<UriOpenResult>(
        service, [&uri](Frontend& frontend, auto done) { frontend.openUri(uri, std::move(done)); });
}

awaitable<OfferResult> askOfferFiles(Service& service, FileOffer offer) {
    co_return co_await askWindow<OfferResult>(
        service, [&offer](Frontend& frontend, auto done) { frontend.offerFiles(offer, std::move(done)); });
}

}  // namespace pelnor
