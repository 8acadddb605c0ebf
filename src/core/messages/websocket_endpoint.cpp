#include "messages/websocket_endpoint.hpp"

#include "http/upgrade_stream.hpp"
#include "loopback/client.hpp"
#include "messages/message_text.hpp"
#include "messages/websocket_upgrade.hpp"
#include "net/websocket.hpp"
#include "pairing/sender_gate.hpp"
#include "texts.hpp"

#include <optional>
#include <tuple>

namespace pelnor {
namespace {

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
                         Connection& connection, const std::string& peer, const Sender& sender) {
    const Log& log = context.log;
    auto [acceptError] = co_await ws.async_accept(requestForBeast("/ws"), net::as_tuple(net::use_awaitable));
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
            // A sender that is not paired meets the rule it meets on POST
            // /message; refused or declined, it is told so, and nothing is kept.
            const SenderQuestion sent{.kind = SenderQuestion::Kind::text, .firstLine = firstLineOf(message)};
            if (const auto refused = co_await context.senders.admit(sender, sent)) {
                held.resize(0);
                ws.text(true);
                auto [writeError, written] =
                    co_await ws.async_write(net::buffer(refused->body), net::as_tuple(net::use_awaitable));
                if (writeError) break;
                continue;
            }
            const bool kept = co_await context.receiveText(message, sender.address);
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
    const Sender sender = exchange.sender();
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
