#include "phone/file_offer.hpp"

#include "errors.hpp"
#include "frontend_calls.hpp"
#include "http/peer_gone.hpp"
#include "pairing/sender_gate.hpp"
#include "phone/json_document.hpp"
#include "phone/json_within_budget.hpp"
#include "text/charset.hpp"
#include "texts.hpp"

#include <memory>

namespace pelnor {
namespace {

// How an offered file's "size" or "type" is shown: a string unchanged, an
// integer in its digits, absent or null as "null", anything else as its
// compact JSON text (1.5, true, [1,2], {"a":1}).
std::string textForm(const std::optional<JsonValue>& value) {
    if (!value) return "null";
    switch (value->kind()) {
    case JsonKind::String:
    case JsonKind::Integer: return std::string(value->text());
    default: return value->compact();
    }
}

// The offer as the dialog shows it. Anything malformed throws, and the
// service answers 500 "Internal Server Error" with a report: an element that
// is not an object with a string "name" cannot be listed, so it counts as a
// malformed offer too.
FileOffer readOffer(const MemoryBudget& bodyBudget, std::string_view text) {
    const JsonDocument document = parseWithinBudget(bodyBudget, text);
    const JsonValue root = document.root();
    if (!root.is(JsonKind::Object))
        throw Failure(std::string(texts::offerNotAnObject) + std::string(describeKind(root.kind())));
    const std::optional<JsonValue> files = root.member("file_list_for_accept");
    if (!files || !files->is(JsonKind::Array)) throw Failure(std::string(texts::offerWithoutFileList));
    const std::optional<JsonValue> androidName = root.member("android_name");
    if (!androidName || !androidName->is(JsonKind::String)) throw Failure(std::string(texts::offerWithoutAndroidName));

    FileOffer offer{std::string(androidName->text()), {}};
    for (const JsonValue file : files->elements()) {
        const std::optional<JsonValue> name = file.member("name");
        if (!name || !name->is(JsonKind::String))
            throw Failure(std::string(texts::offeredFileWithoutName) + std::to_string(offer.files.size()));
        offer.files.push_back(
            {std::string(name->text()), textForm(file.member("size")), textForm(file.member("type"))});
    }
    return offer;
}

// What a question names: the offered names' first lines.
SenderQuestion offerQuestion(const FileOffer& offer) {
    SenderQuestion sent{.kind = SenderQuestion::Kind::offer};
    for (const OfferedFile& file : offer.files) sent.fileNames.push_back(firstLineOf(file.name));
    return sent;
}

// Offers whose dialogs are open, bounded so that a flood of offers cannot
// bury the window under dialogs.
struct OpenOffers {
    std::size_t count = 0;
    std::uint64_t lastId = 0;
};

// Counts one open dialog for as long as it lives.
class OpenOffer {
public:
    explicit OpenOffer(OpenOffers& open) : m_open(open) { ++m_open.count; }
    ~OpenOffer() { --m_open.count; }
    OpenOffer(const OpenOffer&) = delete;
    OpenOffer& operator=(const OpenOffer&) = delete;

private:
    OpenOffers& m_open;
};

// Failures are left to the service's dispatcher on purpose (500 "Internal
// Server Error", reported on standard error, nothing in the diagnostic log).
awaitable<Response> receiveFileOffer(const Context& context, OpenOffers& open, Exchange& exchange) {
    if (auto refused = context.senders.refusal(exchange.sender())) co_return *refused;
    std::string body = co_await exchange.readBody(context.config.maxJsonBody);
    // The body goes as soon as it is read: the dialog may stay open long.
    FileOffer offer = readOffer(context.bodyBudget, decodeBody(std::move(body), exchange.field("content-type")));
    const SenderQuestion sent = offerQuestion(offer);
    if (auto refused = co_await context.senders.admit(exchange, sent)) co_return *refused;

    if (!context.frontend.attached()) co_return Response::ok(std::string(texts::widgetNotMounted));
    if (open.count >= context.config.maxOpenOffers)
        co_return Response{http::status::service_unavailable, std::string(texts::serviceUnavailable), "text/plain"};

    const OpenOffer counted(open);
    offer.id = ++open.lastId;
    tcp::socket& socket = exchange.stream().socket();
    const auto answered = std::make_shared<bool>(false);
    // While the dialog is open the phone only waits for the answer; when it
    // closes its connection instead, the offer is withdrawn.
    net::co_spawn(
        socket.get_executor(),
        whenPeerGone(socket, answered, [&frontend = context.frontend, id = offer.id] { frontend.withdrawOffer(id); }),
        net::detached);

    // The result (the accepted names) is not part of the answer.
    co_await askOfferFiles(context.executor, context.frontend, std::move(offer));
    *answered = true;
    beast::error_code ignored;
    socket.cancel(ignored);  // ends the watch
    co_return Response::ok(std::string(texts::offerAnswered));
}

}  // namespace

Router set_file_accept_notification(const Context& context) {
    Router router;
    router.post("/send_file_accept_notification",
                [&context, open = std::make_shared<OpenOffers>()](Exchange& exchange) {
                    return receiveFileOffer(context, *open, exchange);
                });
    return router;
}

}  // namespace pelnor
