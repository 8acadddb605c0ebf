/*
 * The two pairing routes, which share one GuessLimits, so wrong keys and wrong codes count against
 * the same address. checkSender runs first: it reads the key field, refuses tries that are wrong
 * or come too soon, and otherwise marks the exchange with the phone's name. pairPhone reads a
 * bounded JSON body, redeems the code and pairs the phone. It answers with the key only after the
 * history store has been flushed.
 */
#include "pairing/pair_endpoint.hpp"

#include "texts.hpp"

#include <nlohmann/json.hpp>

namespace pelnor {
namespace {

using nlohmann::json;

Response jsonAnswer(http::status status, const json& body) {
    // error_handler_t::replace makes dump replace invalid UTF-8 in strings instead of throwing.
    Response answer{status, body.dump(-1, ' ', false, json::error_handler_t::replace), "application/json"};
    // no-store, so an answer that may carry a key is not cached.
    answer.headers = {{"Cache-Control", "no-store"}};
    return answer;
}

Response refusal(http::status status, std::string_view text) {
    Response answer = jsonAnswer(status, {{"error", text}});
    // A one-second Retry-After matches the pause after a wrong try; a blocked address is simply
    // refused again on its retry.
    if (status == http::status::too_many_requests) answer.headers.emplace_back("Retry-After", "1");
    return answer;
}

// A history store's queue, committed; run on the disk threads.
awaitable<void> committed(HistoryStore* store) {
    // Started through co_spawn on the disk threads, so the flush runs off the service thread.
    store->flush();
    co_return;
}

struct PairRequest {
    std::string code;
    std::string name;
};

std::optional<PairRequest> parsePairRequest(const std::string& body) {
    // With exceptions off, bad JSON parses to a discarded value, which is not an object and so
    // yields nullopt.
    const json request = json::parse(body, nullptr, false);
    if (!request.is_object() || !request.contains("code") || !request["code"].is_string()) return std::nullopt;
    const auto name = request.find("name");
    if (name != request.end() && !name->is_string()) return std::nullopt;
    // A missing name becomes empty, which phoneName turns into its fallback.
    return PairRequest{request["code"].get<std::string>(), name != request.end() ? name->get<std::string>() : ""};
}

}  // namespace

awaitable<Response> checkSender(Pairing& pairing, Exchange& exchange) {
    const auto key = exchange.field(keyField);
    // No key: the not-found marker lets the request go on to the next route as no phone's.
    if (!key) co_return Response::notFound();
    const std::string address = exchange.peerAddress();
    // The address is checked before any key is hashed, so a blocked address gets 429 even with a
    // good key.
    if (!pairing.limits.mayTry(address)) co_return refusal(http::status::too_many_requests, texts::tooManyTries);
    auto name = pairing.phones.recognize(*key, address);
    if (!name) {
        pairing.limits.wrong(address);
        co_return refusal(http::status::forbidden, texts::notPaired);
    }
    exchange.recognize(std::move(*name));
    // Recognized: the not-found marker again, so routing goes on, now as this phone.
    co_return Response::notFound();
}

awaitable<Response> pairPhone(const Context& context, Pairing& pairing, Exchange& exchange) {
    const std::string address = exchange.peerAddress();
    if (!pairing.limits.mayTry(address)) co_return refusal(http::status::too_many_requests, texts::tooManyTries);
    std::string body;
    try {
        body = co_await exchange.readBody(maxPairBody);
    } catch (const BodyTooLarge&) {
        // The rest of the body is abandoned; the bodyComplete check below then decides on 413.
        exchange.abandonBody();
    }
    if (!exchange.bodyComplete()) co_return refusal(http::status::payload_too_large, texts::pairBodyTooLarge);

    const auto request = parsePairRequest(body);
    if (!request) co_return refusal(http::status::bad_request, texts::pairBadRequest);
    // A failed redemption counts as a wrong try, as a wrong key does.
    if (!pairing.codes.redeem(request->code)) {
        pairing.limits.wrong(address);
        co_return refusal(http::status::forbidden, texts::pairingCodeRefused);
    }
    std::string key = pairing.phones.pair(request->name, address);
    if (HistoryStore* store = pairing.phones.store())
        co_await net::co_spawn(context.diskThreads, committed(store), net::use_awaitable);
    // The name sent back is the one kept after phoneName's rules, not the raw proposal.
    co_return jsonAnswer(http::status::ok, {{"key", std::move(key)}, {"name", pairing.phones.list().back().name}});
}

}  // namespace pelnor
