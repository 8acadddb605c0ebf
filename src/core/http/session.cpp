#include "http/origin.hpp"
#include "http/server.hpp"

#include "texts.hpp"

#include <chrono>
#include <tuple>

namespace pelnor {
namespace {

// The answer to a request no route may see, if this is one: a body framed
// in a way the service does not read (anything but exactly "chunked", which
// HTTP/1.0 does not have), whose bytes could otherwise be taken for a second
// request; or a request a page of another site sent. The connection closes
// after either answer, its body unread.
std::optional<Response> refusal(const Exchange& exchange) {
    if (const auto coding = exchange.field("transfer-encoding");
        coding && (!beast::iequals(*coding, "chunked") || exchange.version() < 11))
        return Response{http::status::bad_request, std::string(texts::badRequest), "text/plain"};
    if (const auto origin = exchange.field("origin")) {
        const auto host = exchange.field("host");
        if (!isOwnOrigin(*origin, host ? std::optional<std::string_view>(*host) : std::nullopt, machineHostName()))
            return Response{http::status::forbidden, std::string(texts::foreignOrigin)};
    }
    return std::nullopt;
}

// The service's own answer when a handler fails without one.
awaitable<Response> dispatchGuarded(const Router& router, Exchange& exchange, const Log& log) {
    if (auto refused = refusal(exchange)) {
        exchange.abandonBody();
        co_return std::move(*refused);
    }
    std::string failure;
    try {
        co_return co_await router.dispatch(exchange);
    } catch (const OverMemoryBudget&) {
        // not a fault: the peer may try again later
        co_return Response{http::status::service_unavailable, std::string(texts::serviceUnavailable), "text/plain"};
    } catch (const MalformedRequest& e) {
        co_return Response{e.status, e.what(), "text/plain"};
    } catch (const std::exception& e) {
        failure = e.what();
    } catch (...) {
        failure = "unknown failure";
    }
    log.report("Unhandled error in " + std::string(exchange.method()) + " " + std::string(exchange.path()) + ": " +
               failure);
    co_return Response{http::status::internal_server_error, std::string(texts::internalServerError), "text/plain"};
}

// Sends nothing more, reads what the peer still sends for a moment, then
// closes, so that an answer sent before the body was read is not lost to a
// reset of the connection.
awaitable<void> closeGracefully(beast::tcp_stream& stream) {
    beast::error_code ec;
    stream.socket().shutdown(tcp::socket::shutdown_send, ec);
    stream.expires_after(std::chrono::seconds(2));
    char sink[16 * 1024];
    for (std::size_t drained = 0; drained < 4 * 1024 * 1024;) {
        auto [error, n] = co_await stream.async_read_some(net::buffer(sink), net::as_tuple(net::use_awaitable));
        if (error) break;
        drained += n;
    }
    stream.socket().close(ec);
}

template <class Body>
awaitable<void> writeMessage(beast::tcp_stream& stream, http::response<Body>& message, bool headRequest) {
    http::serializer<false, Body> serializer{message};
    if (headRequest) {
        co_await http::async_write_header(stream, serializer, net::use_awaitable);
    } else {
        co_await http::async_write(stream, serializer, net::use_awaitable);
    }
}

// The header, then the file's part as it is read (no body for HEAD); its
// watcher is told how far it went, whatever happens.
awaitable<void> writeFileRange(beast::tcp_stream& stream, Connection& connection, const ServiceConfig& config,
                               const Response& response, unsigned version, bool keepAlive, bool headRequest) {
    const FileRange& range = *response.fileRange;
    std::uint64_t sent = 0;
    try {
        http::response<http::empty_body> message{responseHeader(response, version, keepAlive)};
        http::serializer<false, http::empty_body> serializer{message};
        co_await http::async_write_header(stream, serializer, net::use_awaitable);
        stream.expires_never();  // from here on the body's progress bounds it
        if (!headRequest) co_await sendFileRange(stream.socket(), connection, config, range, sent);
    } catch (...) {
        if (range.progress && !headRequest) range.progress(sent, true);
        throw;
    }
    if (range.progress && !headRequest) range.progress(sent, true);
}

awaitable<void> writeResponse(beast::tcp_stream& stream, Connection& connection, const ServiceConfig& config,
                              const Response& response, unsigned version, bool keepAlive, bool headRequest) {
    if (response.fileRange) {
        co_await writeFileRange(stream, connection, config, response, version, keepAlive, headRequest);
    } else if (response.file) {
        http::response<http::file_body> message{responseHeader(response, version, keepAlive)};
        message.body() = std::move(*response.file);
        co_await writeMessage(stream, message, headRequest);
    } else {
        auto message = toHttpResponse(response, version, keepAlive, headRequest);
        co_await writeMessage(stream, message, headRequest);
    }
}

}  // namespace

awaitable<void> runSession(HttpContext context, std::shared_ptr<const Router> router, tcp::socket socket,
                           Connection& connection) {
    beast::tcp_stream stream{std::move(socket)};
    const ServiceConfig& config = context.config;
    // Holds a header block, or a chunked body's trailer, whole: bounded by
    // twice their limit (one more read's room), beyond which the read fails.
    beast::flat_buffer buffer{2 * config.maxRequestHeader};
    std::optional<MalformedRequest> malformed;

    try {
        for (;;) {
            Exchange::HeaderParser parser;
            parser.header_limit(static_cast<std::uint32_t>(config.maxRequestHeader));
            parser.body_limit(boost::none);

            // One deadline for the whole header, which also bounds how long an
            // idle keep-alive connection stays open.
            stream.expires_after(config.headerTimeout);
            beast::error_code ec;
            {
                const Connection::Waiting waiting{connection, stream.socket()};
                std::tie(ec, std::ignore) =
                    co_await http::async_read_header(stream, buffer, parser, net::as_tuple(net::use_awaitable));
            }
            if (ec) {
                malformed = malformation(ec);
                if (ec == http::error::bad_content_length) {
                    const auto& request = parser.get();
                    if (auto text =
                            router->unreadableLengthAnswer(request.method_string(), routingPath(request.target())))
                        malformed = MalformedRequest(http::status::bad_request, *text);
                }
                break;
            }
            stream.expires_never();
            connection.progressed();

            Exchange exchange{context, connection, stream, buffer, parser};
            const Response response = co_await dispatchGuarded(*router, exchange, context.log);
            if (exchange.takenOver()) co_return;

            const bool keepAlive = exchange.keepAlive();
            const bool headRequest = exchange.method() == "HEAD";
            stream.expires_after(config.headerTimeout);
            co_await writeResponse(stream, connection, config, response, exchange.version(), keepAlive, headRequest);
            connection.progressed();
            if (!keepAlive) {
                if (!exchange.bodyComplete()) co_await closeGracefully(stream);
                break;
            }
        }
    } catch (const beast::system_error&) {
        co_return;  // the peer went away mid-request: nothing left to answer
    } catch (const std::exception& e) {
        // Nothing a peer sends may end more than its own connection.
        context.log.report(std::string("Connection closed after a failure: ") + e.what());
        co_return;
    } catch (...) {
        context.log.report("Connection closed after a failure");
        co_return;
    }

    if (malformed) {
        const Response response{malformed->status, malformed->what(), "text/plain"};
        auto [failed] = co_await net::co_spawn(stream.get_executor(),
                                               writeResponse(stream, connection, config, response, 11, false, false),
                                               net::as_tuple(net::use_awaitable));
        if (!failed) co_await closeGracefully(stream);
    }
    beast::error_code ignored;
    stream.socket().shutdown(tcp::socket::shutdown_both, ignored);
}

}  // namespace pelnor
