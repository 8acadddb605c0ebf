#include "http/exchange.hpp"

#include "http/rate_watchdog.hpp"
#include "http/router.hpp"

#include "texts.hpp"

#include <algorithm>
#include <chrono>
#include <cstring>
#include <tuple>

namespace pelnor {

std::optional<std::string> headerField(const http::request_header<>& header, std::string_view name) {
    std::optional<std::string> joined;
    for (const auto& f : header) {
        if (!beast::iequals(f.name_string(), name)) continue;
        if (joined) {
            joined->push_back(',');
            joined->append(f.value());
        } else {
            joined.emplace(f.value());
        }
    }
    return joined;
}

BodyTooLarge::BodyTooLarge(std::size_t limit)
    : std::runtime_error("Request body exceeds the limit of " + std::to_string(limit) + " bytes") {}

MalformedRequest::MalformedRequest(http::status status, std::string_view text)
    : std::runtime_error(std::string(text)), status(status) {}

OverMemoryBudget::OverMemoryBudget() : std::runtime_error("The memory that requests share is taken; try again later") {}

// The parser of a chunked body. Trailer fields are read and dropped: no
// handler uses them, and a field kept would be a field stored (a value
// beyond 64 KiB would not even fit). Their total is bounded like a header
// block's; the session's buffer, which must hold the whole trailer, is
// bounded too.
class Exchange::ChunkedBodyParser final : public http::request_parser<http::buffer_body> {
public:
    ChunkedBodyParser(HeaderParser&& header, std::size_t trailerLimit)
        : http::request_parser<http::buffer_body>(std::move(header)), m_trailerRoom(trailerLimit) {
        body_limit(boost::none);
    }

private:
    void on_field_impl(http::field, beast::string_view name, beast::string_view value, beast::error_code& ec) override {
        const std::size_t line = name.size() + value.size() + 4;  // ": " and CR LF
        if (line > m_trailerRoom) {
            ec = http::error::header_limit;
            return;
        }
        m_trailerRoom -= line;
    }

    std::size_t m_trailerRoom;
};

std::optional<MalformedRequest> malformation(const beast::error_code& ec) {
    if (ec.category() != http::make_error_code(http::error::bad_method).category() ||
        ec == http::error::end_of_stream || ec == http::error::partial_message)
        return std::nullopt;
    if (ec == http::error::header_limit || ec == http::error::buffer_overflow)
        return MalformedRequest(http::status::request_header_fields_too_large, texts::headerFieldsTooLarge);
    return MalformedRequest(http::status::bad_request, texts::badRequest);
}

Exchange::Exchange(HttpContext context, Connection& connection, beast::tcp_stream& stream, beast::flat_buffer& buffer,
                   HeaderParser& parser)
    : m_config(context.config),
      m_connection(connection),
      m_held(context.bodyBudget, connection.peer().to_string()),
      m_stream(stream),
      m_buffer(buffer),
      m_parser(parser),
      m_header(parser.get().base()),
      m_keepAlive(parser.keep_alive()) {
    if (!parser.chunked()) {
        m_contentLength = parser.content_length().value_or(0);
        m_remaining = *m_contentLength;
    }
}

Exchange::~Exchange() {
    if (m_watchdog) m_watchdog->stop();
}

std::string_view Exchange::path() const { return routingPath(m_header.target()); }

std::string Exchange::peerAddress() const {
    beast::error_code ec;
    const auto peer = m_stream.socket().remote_endpoint(ec);
    return ec ? std::string() : peer.address().to_string();
}

bool Exchange::bodyComplete() const {
    if (m_bodyAbandoned) return false;
    if (m_contentLength) return m_remaining == 0;
    return m_chunked ? m_chunked->is_done() : m_parser.is_done();
}

void Exchange::startBody() {
    if (m_bodyStarted) return;
    m_bodyStarted = true;
    // What waits in the socket has arrived too: a read may wait for many
    // bytes at once (see readSome), and a peer that sends them slowly but
    // steadily is not silent.
    m_watchdog =
        RateWatchdog::start(m_stream.get_executor(), m_stream.socket(), m_config, [&socket = m_stream.socket()] {
            beast::error_code ec;
            const std::size_t waiting = socket.available(ec);
            return ec ? std::uint64_t{0} : waiting;
        });
    if (m_contentLength) return;
    m_chunked = std::make_unique<ChunkedBodyParser>(std::move(m_parser), m_config.maxRequestHeader);
}

void Exchange::noteActivity(std::size_t bytes) {
    m_watchdog->note(bytes);
    m_connection.progressed();
}

// A body read's low-water mark: the read wakes once that many bytes are
// there or the peer closed, and at the latest one progress interval after it
// began, when the mark drops to one byte (which wakes the read if anything is
// there). A fast peer's body then arrives in few large reads; a slow one's
// as before. Where the system has no such mark (Windows), reads wake at once.
struct Exchange::LowWater {
    LowWater(net::any_io_executor executor, tcp::socket& socket) : timer(executor), socket(socket) {}

    void set(std::size_t bytes) {
        static constexpr std::size_t most = 1024 * 1024;
        const int value = static_cast<int>(std::min(bytes, most));
        if (value == current) return;
        beast::error_code ignored;
        socket.set_option(net::socket_base::receive_low_watermark(value), ignored);
        current = value;
    }

    void waitAtMost(const std::shared_ptr<LowWater>& self, milliseconds patience) {
        if (current == 1) return;
        timer.expires_after(patience);
        timer.async_wait([weak = std::weak_ptr<LowWater>(self)](beast::error_code ec) {
            if (auto me = weak.lock(); me && !ec) me->set(1);
        });
    }

    net::steady_timer timer;
    tcp::socket& socket;
    int current = 1;
};

awaitable<std::size_t> Exchange::readSome(std::span<char> into) {
    if (bodyComplete()) {
        if (m_watchdog) m_watchdog->stop();
        co_return 0;
    }
    if (into.empty()) co_return 0;
    if (!m_bodyStarted) {
        startBody();
        co_await continueIfAsked();
    }
    // One co_await per statement: g++ 12 mis-builds a co_await in each arm of ?:.
    if (m_chunked) co_return co_await readChunked(into);
    co_return co_await readDelimited(into);
}

// A client that asked to be told before it sends the body (curl does for
// large uploads) would otherwise wait a second for nothing.
awaitable<void> Exchange::continueIfAsked() {
    if (m_header.version() != 11) co_return;
    const auto expect = field("expect");
    if (!expect || !beast::iequals(*expect, "100-continue")) co_return;
    static constexpr std::string_view proceed = "HTTP/1.1 100 Continue\r\n\r\n";
    co_await net::async_write(m_stream.socket(), net::buffer(proceed), net::use_awaitable);
}

awaitable<std::size_t> Exchange::readChunked(std::span<char> into) {
    // A read may end on chunk framing alone; go on until bytes or the end.
    auto& body = m_chunked->get().body();
    while (!m_chunked->is_done()) {
        body.data = into.data();
        body.size = into.size();
        beast::error_code ec;
        {
            const Connection::Waiting waiting{m_connection, m_stream.socket()};
            std::tie(ec, std::ignore) =
                co_await http::async_read_some(m_stream, m_buffer, *m_chunked, net::as_tuple(net::use_awaitable));
        }
        if (ec && ec != http::error::need_buffer) readFailed(ec);
        noteActivity(into.size() - body.size);
        if (body.size < into.size()) co_return into.size() - body.size;
    }
    m_watchdog->stop();
    co_return 0;
}

awaitable<std::size_t> Exchange::readDelimited(std::span<char> into) {
    // Bytes that arrived with the header first, then straight from the
    // socket into the caller's buffer; never more than the body's rest.
    const auto wanted = into.first(static_cast<std::size_t>(std::min<std::uint64_t>(m_remaining, into.size())));
    std::size_t got = 0;
    if (m_buffer.size() > 0) {
        got = std::min(wanted.size(), m_buffer.size());
        std::memcpy(wanted.data(), m_buffer.data().data(), got);
        m_buffer.consume(got);
    } else {
        got = co_await readSocket(wanted);
    }
    m_remaining -= got;
    noteActivity(got);
    co_return got;
}

awaitable<std::size_t> Exchange::readSocket(std::span<char> into) {
    // Waits for up to all of `into`, a moment at most (see LowWater): the
    // caller asks no more than the peer sends without waiting for an answer.
    // Then back to one byte for whatever reads next.
    if (!m_lowWater) m_lowWater = std::make_shared<LowWater>(m_stream.get_executor(), m_stream.socket());
    m_lowWater->set(into.size());
    m_lowWater->waitAtMost(m_lowWater, m_config.progressInterval);
    beast::error_code ec;
    std::size_t n = 0;
    {
        const Connection::Waiting waiting{m_connection, m_stream.socket()};
        std::tie(ec, n) = co_await m_stream.socket().async_read_some(net::buffer(into.data(), into.size()),
                                                                     net::as_tuple(net::use_awaitable));
    }
    m_lowWater->timer.cancel();
    m_lowWater->set(1);
    if (ec == net::error::eof) ec = http::error::partial_message;
    if (ec) readFailed(ec);
    co_return n;
}

void Exchange::readFailed(beast::error_code ec) const {
    if (m_watchdog->expired()) ec = beast::error::timeout;
    if (auto malformed = malformation(ec)) throw *malformed;
    throw beast::system_error(ec);
}

awaitable<std::string> Exchange::readBody(std::size_t limit) {
    if (m_contentLength && *m_contentLength > limit) throw BodyTooLarge(limit);
    // Room grows by doubling from one first piece, up to the announced length
    // (one byte past the limit when none is announced, to notice a body
    // that goes beyond it).
    static constexpr std::size_t firstPiece = 16 * 1024;
    const std::size_t most = m_contentLength ? static_cast<std::size_t>(*m_contentLength) : limit + 1;
    std::string body;
    std::size_t filled = 0;
    for (;;) {
        if (filled == body.size() && filled < most) {
            const std::size_t room = std::min(most, std::max(firstPiece, 2 * filled));
            if (!m_held.resize(room)) throw OverMemoryBudget();
            body.resize(room);
        }
        const std::size_t n = co_await readSome(std::span<char>(body.data() + filled, body.size() - filled));
        if (n == 0) break;
        filled += n;
        if (filled > limit) throw BodyTooLarge(limit);
    }
    body.resize(filled);
    co_return body;
}

}  // namespace pelnor
