/*
 * Runs blocking HTTP exchanges with a local server, each on its own io_context and a new
 * connection. httpRequest is httpRequestFrom with no source address; httpRequestFrom writes one
 * HTTP/1.1 request, reads one complete response and returns its status, body and headers.
 * rawExchange writes the given bytes unchanged and collects whatever comes back.
 */
#include "http_client.hpp"

#include "net/beast.hpp"

#include <cctype>
#include "net/system_sockets.hpp"

namespace pelnor::test {

HttpReply httpRequest(std::uint16_t port, const std::string& method, const std::string& target, const std::string& body,
                      const Headers& headers) {
    return httpRequestFrom({}, port, method, target, body, headers);
}

HttpReply httpRequestFrom(const std::string& source, std::uint16_t port, const std::string& method,
                          const std::string& target, const std::string& body, const Headers& headers) {
    net::io_context ioc;
    beast::tcp_stream stream(ioc);
    // Binding to port 0 lets the system pick the local port; with an empty source the system picks
    // the local address too.
    if (!source.empty()) {
        stream.socket().open(tcp::v4());
        stream.socket().bind(tcp::endpoint(net::ip::make_address(source), 0));
    }
    stream.connect(tcp::endpoint(net::ip::make_address("127.0.0.1"), port));

    http::request<http::string_body> request;
    request.method_string(method);
    request.target(target);
    request.version(11);
    request.set(http::field::host, "127.0.0.1:" + std::to_string(port));
    for (const auto& [name, value] : headers) request.set(name, value);
    // A POST always gets Content-Length, even when its body is empty (then 0), so the server does
    // not wait for a body.
    if (!body.empty() || method == "POST") {
        request.body() = body;
        request.prepare_payload();
    }
    http::write(stream, request);

    beast::flat_buffer buffer;
    http::response_parser<http::string_body> parser;
    parser.body_limit(boost::none);
    // A HEAD answer announces a body length but carries no body; without skip the read would wait
    // for bytes that never come.
    parser.skip(method == "HEAD");
    http::read(stream, buffer, parser);

    HttpReply reply;
    reply.status = static_cast<int>(parser.get().result_int());
    reply.body = parser.get().body();
    for (const auto& field : parser.get()) {
        std::string name(field.name_string());
        // Lower-cased so HttpReply::header finds a field however the server spelled it; for a
        // repeated field the last value wins.
        for (auto& c : name) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        reply.headers[name] = std::string(field.value());
    }
    beast::error_code ignored;
    stream.socket().shutdown(tcp::socket::shutdown_both, ignored);
    return reply;
}

std::string rawExchange(std::uint16_t port, std::string_view request, std::chrono::milliseconds quiet) {
    net::io_context ioc;
    beast::tcp_stream stream(ioc);
    stream.connect(tcp::endpoint(net::ip::make_address("127.0.0.1"), port));
    // A server that answers before it has read everything may close early:
    // what it sent back is read all the same.
    beast::error_code unsent;
    net::write(stream, net::buffer(request), unsent);

    // Blocking reads that give up after `quiet` of silence.
#ifdef _WIN32
    const DWORD timeout = static_cast<DWORD>(quiet.count());
    setsockopt(stream.socket().native_handle(), SOL_SOCKET, SO_RCVTIMEO, reinterpret_cast<const char*>(&timeout),
               sizeof timeout);
#else
    // For example, quiet = 1500 ms gives 1 s and 500000 µs.
    timeval timeout{static_cast<time_t>(quiet.count() / 1000), static_cast<suseconds_t>(quiet.count() % 1000 * 1000)};
    setsockopt(stream.socket().native_handle(), SOL_SOCKET, SO_RCVTIMEO, &timeout, sizeof timeout);
#endif

    std::string received;
    char chunk[4096];
    for (;;) {
        // Plain recv: Asio's blocking read would poll past the timeout.
        const auto n = ::recv(stream.socket().native_handle(), chunk, sizeof chunk, 0);
        // Zero means the server closed; a negative result means the timeout passed or an error
        // occurred. Either ends the collection.
        if (n <= 0) break;
        received.append(chunk, static_cast<std::size_t>(n));
    }
    return received;
}

}  // namespace pelnor::test
