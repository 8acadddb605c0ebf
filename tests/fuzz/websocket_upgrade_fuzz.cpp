// A request header, read as the HTTP session reads it, judged by the /ws
// upgrade rules. A refusal is a 404 or 400 page; a request that may upgrade
// is a GET of HTTP/1.1 with a key, and its accept value is a SHA-1 in base64.

#include "http/exchange.hpp"
#include "messages/websocket_upgrade.hpp"
#include "net/beast.hpp"

#include <cstdint>
#include <cstdlib>

using namespace pelnor;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    Exchange::HeaderParser parser;
    parser.header_limit(64 * 1024);
    parser.eager(false);
    beast::error_code ec;
    parser.put(net::buffer(data, size), ec);
    if (ec || !parser.is_header_done()) return 0;
    const http::request_header<>& request = parser.get().base();

    if (const auto refusal = refuseUpgrade(request)) {
        if (refusal->status != http::status::not_found && refusal->status != http::status::bad_request) std::abort();
        if (refusal->contentType != "text/html" || !refusal->body.starts_with("      <!doctype html>\n")) std::abort();
        return 0;
    }
    if (request.method_string() != "GET" || request.version() != 11) std::abort();
    const auto key = headerField(request, "sec-websocket-key");
    if (!key) std::abort();
    const std::string accept = acceptValue(*key);
    if (accept.size() != 28 || !accept.ends_with('=')) std::abort();
    return 0;
}
