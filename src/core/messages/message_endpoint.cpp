#include "messages/message_endpoint.hpp"

#include "frontend_calls.hpp"
#include "http/failure_answer.hpp"
#include "loopback/client.hpp"
#include "messages/link_opening.hpp"
#include "pairing/sender_gate.hpp"
#include "text/charset.hpp"
#include "texts.hpp"

namespace pelnor {
namespace {

// The desktop's link opener failed after it had said it can open the link.
class LinkOpenFailed : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Whether the desktop opened the web link the text is.
awaitable<bool> openAsLink(const Context& context, const std::string& uri) {
    const UriOpenResult result = co_await askOpenUri(context.executor, context.frontend, uri);
    if (result.outcome == UriOpenResult::Outcome::Failed) throw LinkOpenFailed(result.error);
    co_return result.outcome == UriOpenResult::Outcome::Opened;
}

// The history could not commit the text's row: it is listed, but not kept.
class NotKept : public std::runtime_error {
public:
    NotKept() : std::runtime_error("the history could not keep it") {}
};

awaitable<Response> receive(const Context& context, LoopbackClient& loopback, LinkOpening& links, Exchange& exchange) {
    if (auto refused = context.senders.refusal(exchange.sender())) co_return *refused;
    const std::size_t limit = context.config.maxMessageBody;
    const std::string text = decodeBody(co_await exchange.readBody(limit), exchange.field("content-type"));
    // A body decoded from a one-byte charset can grow; what is listed and
    // forwarded stays within the limit the WebSocket endpoint accepts.
    if (text.size() > limit) throw BodyTooLarge(limit);
    // Read first (within the body limit and budget): the question shows its first line.
    const SenderQuestion sent{.kind = SenderQuestion::Kind::text, .firstLine = firstLineOf(text)};
    if (auto refused = co_await context.senders.admit(exchange, sent)) co_return *refused;

    // Listed in arrival order; answered only once the history holds it.
    if (!co_await context.receiveText(text, exchange.peerAddress())) throw NotKept();

    if (const auto link = links.toOpen(exchange.sender(), context.config.openLinks, text)) {
        const bool opened = co_await openAsLink(context, *link);
        if (opened) co_return Response::ok(std::string(texts::messageReceived));
    }

    // Not awaited: the loopback connection sends it when it can.
    loopback.forward(text);
    co_return Response::ok(std::string(texts::messageReceived));
}

}  // namespace

awaitable<Response> receiveMessage(const Context& context, LoopbackClient& loopback, LinkOpening& links,
                                   Exchange& exchange) {
    return answerFailures(std::string(texts::errorProcessingMessage), context.log,
                          receive(context, loopback, links, exchange));
}

}  // namespace pelnor
