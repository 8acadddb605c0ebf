/*
 * Opens one client WebSocket as a coroutine that connects over TCP, reports its local endpoint,
 * performs the handshake and then reads messages until the stream fails. Each received message is
 * handed on as text. Outgoing texts wait in an outbox bounded by their total bytes, and a second
 * coroutine drains it one write at a time while the connection is Open. The state moves from
 * Opening to Open to Ended. Once Ended, the outbox is cleared and further sends are dropped. Both
 * coroutines hold a shared_ptr to the connection, which keeps it alive while either one runs.
 */
#include "loopback/connection.hpp"

#include "messages/message_text.hpp"
#include "net/websocket.hpp"
#include "texts.hpp"

#include <deque>
#include <tuple>

namespace pelnor {

struct LoopbackConnection::Impl {
    Impl(net::io_context::executor_type loop, const Log& log, std::size_t maxMessage, std::string address,
         std::uint16_t port, Events events)
        : log(log),
          maxMessage(maxMessage),
          address(std::move(address)),
          port(port),
          url("ws://" + this->address + ":" + std::to_string(port) + "/ws"),
          events(std::move(events)),
          ws(loop) {}

    // Opening accepts queued sends without writing them, Open writes them, and Ended drops them.
    enum class State { Opening, Open, Ended };

    const Log& log;
    std::size_t maxMessage;
    std::string address;
    std::uint16_t port;
    std::string url;
    Events events;
    websocket::stream<beast::tcp_stream> ws;
    State state = State::Opening;
    std::deque<std::string> outbox;
    // This is the sum of the sizes of the queued texts. send adds to it, and the write loop
    // subtracts as it takes each text.
    std::size_t outboxBytes = 0;
    // This is true while a write coroutine runs, so flush starts at most one at a time.
    bool writing = false;

    void clearOutbox() {
        outbox.clear();
        outboxBytes = 0;
    }
};

namespace {

using Connection = std::shared_ptr<LoopbackConnection>;

// A null exception_ptr means the coroutine finished normally.
void reportUnexpected(const Log& log, const std::exception_ptr& failure) {
    if (!failure) return;
    try {
        std::rethrow_exception(failure);
    } catch (const std::exception& e) {
        log.report(std::string("Loopback connection failed unexpectedly: ") + e.what());
    }
}

}  // namespace

LoopbackConnection::LoopbackConnection(std::unique_ptr<Impl> impl) : m(std::move(impl)) {}
LoopbackConnection::~LoopbackConnection() = default;

std::shared_ptr<LoopbackConnection> LoopbackConnection::open(net::io_context::executor_type loop, const Log& log,
                                                             std::size_t maxMessage, std::string address,
                                                             std::uint16_t port, Events events) {
    // The constructor is private, so std::make_shared cannot call it; plain new is used instead.
    Connection connection(new LoopbackConnection(
        std::make_unique<Impl>(loop, log, maxMessage, std::move(address), port, std::move(events))));
    // start calls shared_from_this, which needs an owning shared_ptr to exist first, so it runs
    // only after construction.
    connection->start();
    return connection;
}

const std::string& LoopbackConnection::url() const { return m->url; }

void LoopbackConnection::start() {
    auto run = [](Connection self) -> awaitable<void> {
        Impl& c = *self->m;
        auto& tcpStream = beast::get_lowest_layer(c.ws);

        beast::error_code ec;
        // An address that does not parse skips the connect, keeps the parse error in ec and takes
        // the failed-open path.
        const net::ip::address address = net::ip::make_address(c.address, ec);
        if (!ec)
            std::tie(ec) =
                co_await tcpStream.async_connect(tcp::endpoint(address, c.port), net::as_tuple(net::use_awaitable));
        if (!ec) {
            beast::error_code ignored;
            // connected fires before the handshake, so the server side can recognise this peer as
            // the service itself when the upgrade request arrives. An error while reading the
            // endpoint is ignored.
            const tcp::endpoint local = tcpStream.socket().local_endpoint(ignored);
            c.events.connected(local.address().to_string() + ":" + std::to_string(local.port()));
            // The read limit is set before any read. A message longer than maxMessage fails the
            // read and ends the connection.
            c.ws.read_message_max(c.maxMessage);
            std::tie(ec) = co_await c.ws.async_handshake(c.address + ":" + std::to_string(c.port), "/ws",
                                                         net::as_tuple(net::use_awaitable));
        }
        // A failed open clears texts queued while Opening, then reports error and end in that
        // order.
        if (ec) {
            c.state = Impl::State::Ended;
            c.clearOutbox();
            c.events.error(ec.message());
            c.events.end();
            co_return;
        }

        c.state = Impl::State::Open;
        // This starts writing the texts that were queued while the connection was Opening.
        self->flush();
        beast::flat_buffer buffer;
        for (;;) {
            auto [readError, unused] = co_await c.ws.async_read(buffer, net::as_tuple(net::use_awaitable));
            if (readError) {
                // A plain end reports only end, with no error.
                if (!isPlainEnd(readError)) c.events.error(readError.message());
                break;
            }
            const std::string message = messageAsText(beast::buffers_to_string(buffer.data()), c.ws.got_binary());
            // The buffer is emptied so that the next read starts with only the next message.
            buffer.consume(buffer.size());
            c.events.message(message);
        }
        c.state = Impl::State::Ended;
        c.clearOutbox();
        c.events.end();
    };
    const Log& log = m->log;
    net::co_spawn(m->ws.get_executor(), run(shared_from_this()),
                  [&log](std::exception_ptr failure) { reportUnexpected(log, failure); });
}

void LoopbackConnection::send(std::string text) {
    if (m->state == Impl::State::Ended) return;
    // The limit applies only when something is already waiting, so a single text is always taken.
    // For example, with 10 bytes under the limit already queued, a 20-byte text is dropped, while
    // an empty outbox accepts a 20 MiB text.
    if (!m->outbox.empty() && m->outboxBytes + text.size() > outboxLimit) return;
    m->outboxBytes += text.size();
    m->outbox.push_back(std::move(text));
    // While Opening, the text only waits; start's flush sends it once the handshake succeeds.
    if (m->state == Impl::State::Open) flush();
}

// One writer at a time drains the outbox; Beast allows one write beside the read.
void LoopbackConnection::flush() {
    if (m->writing || m->outbox.empty()) return;
    m->writing = true;
    auto write = [](Connection self) -> awaitable<void> {
        Impl& c = *self->m;
        // The loop stops when the reader sets Ended, and texts still queued then are cleared by
        // the reader.
        while (c.state == Impl::State::Open && !c.outbox.empty()) {
            const std::string text = std::move(c.outbox.front());
            c.outbox.pop_front();
            // A text stops counting toward outboxLimit as soon as it leaves the queue, even before
            // its write has finished.
            c.outboxBytes -= text.size();
            c.ws.text(true);
            auto [ec, written] = co_await c.ws.async_write(net::buffer(text), net::as_tuple(net::use_awaitable));
            if (ec) break;  // the read side reports the end
        }
        c.writing = false;
    };
    const Log& log = m->log;
    net::co_spawn(m->ws.get_executor(), write(shared_from_this()),
                  [&log](std::exception_ptr failure) { reportUnexpected(log, failure); });
}

}  // namespace pelnor
