/*
 * Decides from the header alone whether GET /ws may upgrade and builds the answer's accept value.
 * refuseUpgrade checks in a fixed order: method, Connection token, Upgrade value, version, HTTP
 * version, key; the first failing rule picks its page. What is no WebSocket request at all gets
 * notWebSocket's 404, a malformed one badUpgrade's 400; both go through refusalPage, which escapes
 * the title and message into a small HTML page.
 */
#include "messages/websocket_upgrade.hpp"

#include "http/exchange.hpp"
#include "text/escape_html.hpp"
#include "texts.hpp"

#include <boost/beast/core/detail/base64.hpp>
#include <boost/beast/core/detail/sha1.hpp>

namespace pelnor {
namespace {

// Our refusal page: the status line as title and heading, the reason below.
Response refusalPage(http::status status, std::string_view title, std::string_view message) {
    // The escaped title serves as both the title and the heading.
    const std::string t = escapeHtml(title);
    std::string page;
    page += "      <!doctype html>\n";
    page += "      <html>\n";
    page += "        <head><title>" + t + "</title></head>\n";
    page += "        <body>\n";
    page += "          <h1>" + t + "</h1>\n";
    page += "          <p>" + escapeHtml(message) + "</p>\n";
    page += "        </body>\n";
    page += "      </html>\n";
    page += "    ";
    return Response{status, std::move(page), "text/html"};
}

Response notWebSocket() {
    return refusalPage(http::status::not_found, texts::notFoundTitle, texts::onlyWebSocketConnections);
}

Response badUpgrade(std::string_view message) {
    return refusalPage(http::status::bad_request, texts::badRequestTitle, message);
}

// Whether a comma-separated list holds `token`, letter case ignored.
bool hasToken(std::string_view list, std::string_view token) {
    // Each comma-separated item is trimmed of blanks and tabs: "keep-alive, Upgrade" holds
    // "upgrade".
    while (!list.empty()) {
        const std::size_t comma = list.find(',');
        std::string_view item = list.substr(0, comma);
        while (!item.empty() && (item.front() == ' ' || item.front() == '\t')) item.remove_prefix(1);
        while (!item.empty() && (item.back() == ' ' || item.back() == '\t')) item.remove_suffix(1);
        if (beast::iequals(item, token)) return true;
        // The last item has no comma after it; once it is checked the loop ends.
        if (comma == std::string_view::npos) break;
        list.remove_prefix(comma + 1);
    }
    return false;
}

}  // namespace

std::optional<Response> refuseUpgrade(const http::request_header<>& request) {
    if (request.method_string() != "GET") return notWebSocket();
    const auto connection = headerField(request, "connection");
    if (!connection || !hasToken(*connection, "upgrade")) return notWebSocket();
    const auto upgrade = headerField(request, "upgrade");
    // The whole field must be "websocket" in any letter case, so "websocket, h2c" is refused.
    if (!upgrade || !beast::iequals(*upgrade, "websocket")) return notWebSocket();
    const auto version = headerField(request, "sec-websocket-version");
    if (!version) return badUpgrade(texts::missingWebSocketVersion);
    // A missing version answers 400, while a present one other than "13" answers 404.
    if (*version != "13") return notWebSocket();
    if (request.version() != 11) {
        // Beast keeps the version as major*10+minor: 10 is shown as "1.0", 20 as "2.0".
        const std::string text = std::to_string(request.version() / 10) + "." + std::to_string(request.version() % 10);
        return badUpgrade(std::string(texts::unexpectedHttpVersion) + "\"" + text + "\".");
    }
    // Only the key's presence is checked; its form is not.
    if (!headerField(request, "sec-websocket-key")) return badUpgrade(texts::missingWebSocketKey);
    return std::nullopt;
}

std::string acceptValue(std::string_view key) {
    // The fixed GUID that RFC 6455 appends to the key before hashing.
    static constexpr std::string_view guid = "258EAFA5-E914-47DA-95CA-C5AB0DC85B11";
    beast::detail::sha1_context context;
    beast::detail::init(context);
    beast::detail::update(context, key.data(), key.size());
    beast::detail::update(context, guid.data(), guid.size());
    unsigned char digest[beast::detail::sha1_context::digest_size];
    beast::detail::finish(context, digest);
    // A 20-byte SHA-1 digest is 28 base64 characters; the resize keeps what encode wrote.
    std::string value(beast::detail::base64::encoded_size(sizeof digest), '\0');
    value.resize(beast::detail::base64::encode(value.data(), digest, sizeof digest));
    return value;
}

}  // namespace pelnor
