#include "messages/message_endpoint.hpp"

#include "errors.hpp"
#include "frontend_calls.hpp"
#include "loopback/connection.hpp"
#include "messages/uri_reference.hpp"
#include "service.hpp"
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
awaitable<bool> openAsLink(Service& service, const std::string& uri) {
    const UriOpenResult result = co_await askOpenUri(service, uri);
    if (result.outcome == UriOpenResult::Outcome::Failed) throw LinkOpenFailed(result.error);
    co_return result.outcome == UriOpenResult::Outcome::Opened;
}

}  // namespace

awaitable<Response> receiveMessage(Exchange& exchange) {
    Service& service = exchange.service();
    const std::size_t limit = service.config().maxMessageBody;
    http::status status = http::status::internal_server_error;
    std::string failure;
    try {
        const std::string body = co_await exchange.readBody(limit);
        const std::string text = decodeBody(body, exchange.field("content-type"));
        // A body decoded from a one-byte charset can grow; what is listed and
        // forwarded stays within the limit the WebSocket endpoint accepts.
        if (text.size() > limit) throw BodyTooLarge(limit);

        // Listed before anything is awaited, so texts keep their arrival order.
        service.update({.appendedMessage = text});

        if (const auto link = linkToOpen(text)) {
            const bool opened = co_await openAsLink(service, *link);
            if (opened) co_return Response::ok(std::string(texts::messageReceived));
        }

        // Not awaited: the loopback connection sends it when it can.
        if (const auto& channel = service.state().channel) channel->send(text);
        co_return Response::ok(std::string(texts::messageReceived));
    } catch (const OverMemoryBudget&) {
        throw;  // the service's own answer: 503, the connection closed
    } catch (const BodyTooLarge& e) {
        status = http::status::payload_too_large;
        failure = describe(e);
    } catch (const std::exception& e) {
        failure = describe(e);
    }
    const std::string answer = std::string(texts::errorProcessingMessage) + failure;
    service.log().line(answer);
    co_return Response{status, answer};
}

}  // namespace pelnor
