#include "phone/file_offer.hpp"

#include "errors.hpp"
#include "frontend_calls.hpp"
#include "phone/json_document.hpp"
#include "service.hpp"
#include "text/charset.hpp"
#include "texts.hpp"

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
FileOffer readOffer(std::string_view text) {
    const JsonDocument document = JsonDocument::parse(text);
    const JsonValue root = document.root();
    if (!root.is(JsonKind::Object))
        throw Failure(std::string(texts::offerNotAnObject) + std::string(describeKind(root.kind())));
    const std::optional<JsonValue> files = root.member("file_list_for_accept");
    if (!files || !files->is(JsonKind::Array)) throw Failure(std::string(texts::offerWithoutFileList));
    const std::optional<JsonValue> androidName = root.member("android_name");
    if (!androidName || !androidName->is(JsonKind::String)) throw Failure(std::string(texts::offerWithoutAndroidName));

    FileOffer offer{std::string(androidName->text()), {}};
    offer.files.reserve(files->size());
    for (std::size_t i = 0; i < files->size(); ++i) {
        const JsonValue file = files->element(i);
        const std::optional<JsonValue> name = file.member("name");
        if (!name || !name->is(JsonKind::String))
            throw Failure(std::string(texts::offeredFileWithoutName) + std::to_string(i));
        offer.files.push_back(
            {std::string(name->text()), textForm(file.member("size")), textForm(file.member("type"))});
    }
    return offer;
}

// Failures are left to the service's dispatcher on purpose (500 "Internal
// Server Error", reported on standard error, nothing in the diagnostic log).
awaitable<Response> receiveFileOffer(Exchange& exchange) {
    Service& service = exchange.service();
    const std::string body = co_await exchange.readBody(service.config().maxJsonBody);
    const FileOffer offer = readOffer(decodeBody(body, exchange.field("content-type")));

    if (!service.frontend().attached()) co_return Response::ok(std::string(texts::widgetNotMounted));

    // The result (the accepted names) is not part of the answer.
    co_await askOfferFiles(service, offer);
    co_return Response::ok(std::string(texts::offerAnswered));
}

}  // namespace

Router set_file_accept_notification(Service&) {
    Router router;
    router.post("/send_file_accept_notification", receiveFileOffer);
    return router;
}

}  // namespace pelnor
