#include "http/response.hpp"

#include "texts.hpp"

#include <algorithm>
#include <boost/beast/version.hpp>
#include <ctime>

namespace pelnor {
namespace {

bool isAscii(const std::string& text) {
    return std::all_of(text.begin(), text.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

std::string httpDate() {
    const std::time_t now = std::time(nullptr);
    std::tm utc{};
    gmtime_r(&now, &utc);
    char text[64];
    std::strftime(text, sizeof text, "%a, %d %b %Y %H:%M:%S GMT", &utc);
    return text;
}

}  // namespace

Response Response::notFound() {
    Response response{http::status::not_found, std::string(texts::routeNotFound)};
    response.m_notFoundMarker = true;
    return response;
}

std::string effectiveContentType(const Response& response) {
    const bool ascii = isAscii(response.body);
    if (response.contentType.empty())
        return ascii ? "text/plain; charset=utf-8" : "application/octet-stream; charset=utf-8";
    const bool namesCharset = response.contentType.find("charset=") != std::string::npos;
    return ascii || namesCharset ? response.contentType : response.contentType + "; charset=utf-8";
}

http::response<http::string_body> toHttpResponse(const Response& response, unsigned version, bool keepAlive,
                                                 bool headRequest) {
    http::response<http::string_body> out{response.status, version};
    out.set(http::field::date, httpDate());
    out.set("X-Powered-By", BOOST_BEAST_VERSION_STRING);
    out.set(http::field::content_type, effectiveContentType(response));
    for (const auto& [name, value] : response.headers) out.set(name, value);
    out.keep_alive(keepAlive);
    if (headRequest) {
        // No body on the wire, only its length (0 for the HEAD twin of a GET
        // route, whose body the router has emptied).
        out.content_length(response.body.size());
    } else {
        out.body() = response.body;
        out.prepare_payload();
    }
    return out;
}

}  // namespace pelnor
