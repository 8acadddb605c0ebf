#include "messages/message_endpoint.hpp"

#include "frontend_calls.hpp"
#include "http/failure_answer.hpp"
#include "loopback/client.hpp"
#include "messages/uri_reference.hpp"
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

awaitable<Response> receive(const Context& context, LoopbackClient& loopback, Exchange& exchange) {
    const std::size_t limit = context.config.maxMessageBody;
    const std::string body = co_await exchange.readBody(limit);
    const std::string text = decodeBody(body, exchange.field("content-type"));
    // A body decoded from a one-byte charset can grow; what is listed and
    // forwarded stays within the limit the WebSocket endpoint accepts.
    if (text.size() > limit) throw BodyTooLarge(limit);

    // Listed before anything is awaited, so texts keep their arrival order.
    context.update({.appendedMessage = text, .sender = exchange.peerAddress()});

    if (const auto link = context.config.openLinks ? linkToOpen(text) : std::nullopt) {
        const bool opened = co_await openAsLink(context, *link);
        if (opened) co_return Response::ok(std::string(texts::messageReceived));
    }

    // Not awaited: the loopback connection sends it when it can.
    loopback.forward(text);
    co_return Response::ok(std::string(texts::messageReceived));
}

}  // namespace

awaitable<Response> receiveMessage(const Context& context, LoopbackClient& loopback, Exchange& exchange) {
    return answerFailures(std::string(texts::errorProcessingMessage), context.log,
                          receive(context, loopback, exchange));
}

}  // namespace pelnor
