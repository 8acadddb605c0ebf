#pragma once
// A WebSocket taken over from an HTTP session, with our own handshake answer.
// Core-internal: includes Beast.

#include "net/beast.hpp"

#include <string>
#include <string_view>

namespace pelnor {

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

inline void teardown(beast::role_type role, UpgradeStream& stream, beast::error_code& ec) {
    beast::teardown(role, stream.next_layer(), ec);
}

template <class Handler>
void async_teardown(beast::role_type role, UpgradeStream& stream, Handler&& handler) {
    beast::async_teardown(role, stream.next_layer(), std::forward<Handler>(handler));
}

// A request that passes every check of Beast's accept; what the client sent
// has already been judged by our rules, and the answer is ours.
inline http::request<http::empty_body> requestForBeast(std::string_view target) {
    http::request<http::empty_body> request{http::verb::get, target, 11};
    request.set(http::field::host, "localhost");
    request.set(http::field::connection, "Upgrade");
    request.set(http::field::upgrade, "websocket");
    request.set(http::field::sec_websocket_version, "13");
    request.set(http::field::sec_websocket_key, "dGhlIHNhbXBsZSBub25jZQ==");
    return request;
}

}  // namespace pelnor
