#include "http/exchange.hpp"

#include "service.hpp"

#include <algorithm>
#include <chrono>
#include <cstring>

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

// Ends a body read when the peer stays silent. Reads only stamp the time;
// the timer wakes once per timeout period, so a fast transfer costs no
// timer syscalls.
struct Exchange::Watchdog {
    using clock = std::chrono::steady_clock;

    Watchdog(net::any_io_executor executor, tcp::socket& socket, clock::duration timeout)
        : timer(executor), socket(socket), timeout(timeout) {}

    void arm(const std::shared_ptr<Watchdog>& self) {
        timer.expires_at(lastActivity + timeout);
        timer.async_wait([weak = std::weak_ptr<Watchdog>(self)](beast::error_code ec) {
            auto me = weak.lock();
            if (ec || !me || me->stopped) return;
            if (clock::now() - me->lastActivity >= me->timeout) {
                beast::error_code ignored;
                me->socket.cancel(ignored);
                me->socket.shutdown(tcp::socket::shutdown_both, ignored);
                me->expired = true;
                return;
            }
            me->arm(me);
        });
    }

    // Once the body has been read the handler may wait as long as it needs
    // (an open dialog): nothing is left to watch.
    void stop() {
        stopped = true;
        timer.cancel();
    }

    net::steady_timer timer;
    tcp::socket& socket;
    clock::duration timeout;
    clock::time_point lastActivity = clock::now();
    bool stopped = false;
    bool expired = false;
};

Exchange::Exchange(Service& service, beast::tcp_stream& stream, beast::flat_buffer& buffer, HeaderParser& parser)
    : m_service(service),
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
    if (m_watchdog) {
        m_watchdog->stopped = true;
        m_watchdog->timer.cancel();
    }
}

std::string_view Exchange::path() const {
    const std::string_view target = m_header.target();
    return target.substr(0, target.find('?'));
}

bool Exchange::bodyComplete() const {
    if (m_bodyAbandoned) return false;
    if (m_contentLength) return m_remaining == 0;
    return m_chunked ? m_chunked->is_done() : m_parser.is_done();
}

void Exchange::startBody() {
    if (m_bodyStarted) return;
    m_bodyStarted = true;
    m_watchdog = std::make_shared<Watchdog>(m_stream.get_executor(), m_stream.socket(),
                                            m_service.config().bodyInactivityTimeout);
    m_watchdog->arm(m_watchdog);
    if (m_contentLength) return;
    m_chunked.emplace(std::move(m_parser));
    m_chunked->body_limit(boost::none);
}

void Exchange::noteActivity() { m_watchdog->lastActivity = Watchdog::clock::now(); }

awaitable<std::size_t> Exchange::readSome(std::span<char> into) {
    if (bodyComplete()) {
        if (m_watchdog) m_watchdog->stop();
        co_return 0;
    }
    if (into.empty()) co_return 0;
    const bool first = !m_bodyStarted;
    startBody();

    // A client that asked to be told before it sends the body (curl does for
    // large uploads) would otherwise wait a second for nothing.
    if (first && m_header.version() == 11) {
        if (auto expect = field("expect"); expect && beast::iequals(*expect, "100-continue")) {
            static constexpr std::string_view proceed = "HTTP/1.1 100 Continue\r\n\r\n";
            co_await net::async_write(m_stream.socket(), net::buffer(proceed), net::use_awaitable);
        }
    }

    if (m_chunked) {
        // A read may end on chunk framing alone; go on until bytes or the end.
        auto& body = m_chunked->get().body();
        while (!m_chunked->is_done()) {
            body.data = into.data();
            body.size = into.size();
            auto [ec, unused] = co_await http::async_read_some(m_stream, m_buffer, *m_chunked,
                                                               net::as_tuple(net::use_awaitable));
            if (ec && ec != http::error::need_buffer) {
                if (m_watchdog->expired) ec = beast::error::timeout;
                throw beast::system_error(ec);
            }
            noteActivity();
            if (body.size < into.size()) co_return into.size() - body.size;
        }
        m_watchdog->stop();
        co_return 0;
    }

    // Length-delimited: bytes that arrived with the header first, then
    // straight from the socket into the caller's buffer.
    const std::size_t wanted = static_cast<std::size_t>(std::min<std::uint64_t>(m_remaining, into.size()));
    std::size_t got = 0;
    if (m_buffer.size() > 0) {
        got = std::min(wanted, m_buffer.size());
        std::memcpy(into.data(), m_buffer.data().data(), got);
        m_buffer.consume(got);
    } else {
        auto [ec, n] = co_await m_stream.socket().async_read_some(net::buffer(into.data(), wanted),
                                                                  net::as_tuple(net::use_awaitable));
        if (ec == net::error::eof) ec = http::error::partial_message;
        if (ec) {
            if (m_watchdog->expired) ec = beast::error::timeout;
            throw beast::system_error(ec);
        }
        got = n;
    }
    m_remaining -= got;
    noteActivity();
    co_return got;
}

awaitable<std::string> Exchange::readBody(std::size_t limit) {
    if (m_contentLength && *m_contentLength > limit) throw BodyTooLarge(limit);
    std::string body;
    if (m_contentLength) body.resize(static_cast<std::size_t>(*m_contentLength));
    std::size_t filled = 0;
    char chunk[16 * 1024];
    for (;;) {
        std::span<char> into = m_contentLength ? std::span<char>(body.data() + filled, body.size() - filled)
                                               : std::span<char>(chunk, sizeof chunk);
        const std::size_t n = co_await readSome(into);
        if (n == 0) break;
        if (!m_contentLength) {
            if (body.size() + n > limit) throw BodyTooLarge(limit);
            body.append(chunk, n);
        }
        filled += n;
    }
    if (m_contentLength) body.resize(filled);
    co_return body;
}

}  // namespace pelnor
