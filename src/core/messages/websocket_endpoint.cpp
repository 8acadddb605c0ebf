#include "messages/websocket_endpoint.hpp"

#include "loopback/client.hpp"
#include "messages/message_text.hpp"
#include "messages/websocket_upgrade.hpp"
#include "net/websocket.hpp"
#include "texts.hpp"

#include <optional>
#include <tuple>

namespace pelnor {
namespace {

// The next layer of the server's WebSocket stream: the connection taken over
// from the HTTP session, with two differences that keep Beast's own upgrade
// rules out of the decision (ours are checked before Beast sees anything):
// - bytes the session read past the request header are handed out first;
// - Beast's handshake answer is swallowed and ours written in its place, so
//   the 101 carries exactly our lines (Beast would add a Server header).
class UpgradeStream {
public:
    using executor_type = beast::tcp_stream::executor_type;

    UpgradeStream(beast::tcp_stream&& next, std::string leftover, std::string answer)
        : m_next(std::move(next)), m_answer(std::move(answer)) {
        net::buffer_copy(m_leftover.prepare(leftover.size()), net::buffer(leftover));
        m_leftover.commit(leftover.size());
    }

    executor_type get_executor() { return m_next.get_executor(); }
    beast::tcp_stream& next_layer() { return m_next; }
    const beast::tcp_stream& next_layer() const { return m_next; }

    template <class Buffers, class Handler>
    auto async_read_some(const Buffers& buffers, Handler&& handler) {
        return net::async_initiate<Handler, void(beast::error_code, std::size_t)>(
            [this](auto done, const Buffers& into) {
                if (m_leftover.size() == 0) return m_next.async_read_some(into, std::move(done));
                const std::size_t n = net::buffer_copy(into, m_leftover.data());
                m_leftover.consume(n);
                net::post(m_next.get_executor(), beast::bind_front_handler(std::move(done), beast::error_code{}, n));
            },
            handler, buffers);
    }

    template <class Buffers, class Handler>
    auto async_write_some(const Buffers& buffers, Handler&& handler) {
        return net::async_initiate<Handler, void(beast::error_code, std::size_t)>(
            [this](auto done, const Buffers& from) {
                if (m_answer.empty()) return m_next.async_write_some(from, std::move(done));
                // Beast's answer, up to and including its empty line, counts as
                // written; ours goes out when Beast's is complete.
                const std::string piece = beast::buffers_to_string(from);
                const std::size_t before = m_swallowed.size();
                m_swallowed += piece;
                const std::size_t end = m_swallowed.find("\r\n\r\n");
                if (end == std::string::npos) {
                    net::post(m_next.get_executor(),
                              beast::bind_front_handler(std::move(done), beast::error_code{}, piece.size()));
                    return;
                }
                const std::size_t taken = end + 4 - before;
                net::async_write(m_next, net::buffer(m_answer),
                                 [this, taken, done = std::move(done)](beast::error_code ec, std::size_t) mutable {
                                     m_answer.clear();
                                     m_swallowed.clear();
                                     std::move(done)(ec, ec ? 0 : taken);
                                 });
            },
            handler, buffers);
    }

private:
    beast::tcp_stream m_next;
    beast::flat_buffer m_leftover;
    std::string m_answer;     // until written: our handshake answer
    std::string m_swallowed;  // Beast's handshake answer so far
};

[[maybe_unused]] void teardown(beast::role_type role, UpgradeStream& stream, beast::error_code& ec) {
    beast::teardown(role, stream.next_layer(), ec);
}

template <class Handler>
void async_teardown(beast::role_type role, UpgradeStream& stream, Handler&& handler) {
    beast::async_teardown(role, stream.next_layer(), std::forward<Handler>(handler));
}

// A request that passes every check of Beast's accept; what the client sent
// has already been judged by our rules, and the answer is ours.
http::request<http::empty_body> requestForBeast() {
    http::request<http::empty_body> request{http::verb::get, "/ws", 11};
    request.set(http::field::host, "localhost");
    request.set(http::field::connection, "Upgrade");
    request.set(http::field::upgrade, "websocket");
    request.set(http::field::sec_websocket_version, "13");
    request.set(http::field::sec_websocket_key, "dGhlIHNhbXBsZSBub25jZQ==");
    return request;
}

// What readMessage answers when the budget of messages in assembly is spent.
const beast::error_code overBudget = net::error::no_buffer_space;

// One whole message into `buffer`, read piece by piece: what has arrived is
// charged to the budget that all messages in assembly share, so fragments
// that never finish cannot pile up across connections. Only the piece being
// read is not charged (at most one per connection). Each piece is progress
// of the connection; answers to pings never end a read, so they are not.
awaitable<beast::error_code> readMessage(websocket::stream<UpgradeStream>& ws, beast::flat_buffer& buffer,
                                         MemoryBudget::Share& held, Connection& connection) {
    static constexpr std::size_t piece = 16 * 1024;
    do {
        beast::error_code ec;
        {
            const Connection::Waiting waiting{connection, beast::get_lowest_layer(ws).socket()};
            std::tie(ec, std::ignore) = co_await ws.async_read_some(buffer, piece, net::as_tuple(net::use_awaitable));
        }
        if (ec) co_return ec;
        connection.progressed();
        if (!held.resize(buffer.size())) co_return overBudget;
    } while (!ws.is_message_done());
    co_return beast::error_code{};
}

awaitable<void> converse(const Context& context, const LoopbackClient& loopback, websocket::stream<UpgradeStream>& ws,
                         Connection& connection, const std::string& peer, const std::string& sender) {
    const Log& log = context.log;
    auto [acceptError] = co_await ws.async_accept(requestForBeast(), net::as_tuple(net::use_awaitable));
    if (acceptError) co_return;

    log.line(texts::webSocketClientConnected);
    ws.text(true);
    co_await ws.async_write(net::buffer(texts::webSocketGreeting), net::as_tuple(net::use_awaitable));

    beast::flat_buffer buffer;
    MemoryBudget::Share held{context.webSocketBudget};
    for (;;) {
        const beast::error_code readError = co_await readMessage(ws, buffer, held, connection);
        const auto release = [&] {
            buffer.consume(buffer.size());
            buffer.shrink_to_fit();  // a connection between messages holds nothing
            held.resize(0);
        };
        if (readError == overBudget) {
            release();  // before the closing handshake, which a hostile peer may leave unanswered
            co_await ws.async_close(websocket::close_code::try_again_later, net::as_tuple(net::use_awaitable));
            break;
        }
        if (readError) {
            if (!isPlainEnd(readError)) log.line(std::string(texts::webSocketError) + readError.message());
            break;
        }
        const std::string message = messageAsText(beast::buffers_to_string(buffer.data()), ws.got_binary());
        release();

        log.line(std::string(texts::receivedFromClient) + message);
        // The service's own loopback connections carry only texts that
        // POST /message has listed already. The echo answers a text the
        // history holds; one it could not keep ends the conversation.
        if (!loopback.isOwnEndpoint(peer)) {
            held.resize(message.size());  // charged while it waits for the history, where the budget allows
            const bool kept = co_await context.receiveText(message, sender);
            held.resize(0);
            if (!kept) {
                co_await ws.async_close(websocket::close_code::internal_error, net::as_tuple(net::use_awaitable));
                break;
            }
        }
        const std::string echo = std::string(texts::serverReceived) + message;
        ws.text(true);
        auto [writeError, written] = co_await ws.async_write(net::buffer(echo), net::as_tuple(net::use_awaitable));
        if (writeError) break;
    }
    log.line(texts::webSocketClientDisconnected);
}

std::string endpointText(const tcp::socket& socket) {
    beast::error_code ec;
    const tcp::endpoint peer = socket.remote_endpoint(ec);
    return ec ? std::string() : peer.address().to_string() + ":" + std::to_string(peer.port());
}

}  // namespace

awaitable<Response> serveWebSocket(const Context& context, const LoopbackClient& loopback, Exchange& exchange) {
    if (auto refusal = refuseUpgrade(exchange.header())) co_return *refusal;

    std::string answer =
        std::string(texts::switchingProtocols) + acceptValue(*exchange.field("sec-websocket-key")) + "\r\n\r\n";
    const std::string peer = endpointText(exchange.stream().socket());
    const std::string sender = exchange.peerAddress();
    // The service's own client reconnects only after a while: others make room first.
    if (loopback.isOwnEndpoint(peer)) exchange.connection().spareLast();
    std::string leftover = beast::buffers_to_string(exchange.buffer().data());
    exchange.buffer().consume(exchange.buffer().size());

    exchange.takeOver();
    websocket::stream<UpgradeStream> ws{std::move(exchange.stream()), std::move(leftover), std::move(answer)};
    ws.read_message_max(context.config.maxMessageBody);
    // A silent client is pinged, and closed when the ping goes unanswered.
    websocket::stream_base::timeout timeouts{};
    timeouts.handshake_timeout = context.config.webSocketPingInterval;  // also bounds the closing handshake
    timeouts.idle_timeout = 2 * context.config.webSocketPingInterval;
    timeouts.keep_alive_pings = true;
    ws.set_option(timeouts);
    co_await converse(context, loopback, ws, exchange.connection(), peer, sender);
    co_return Response{};
}

}  // namespace pelnor
