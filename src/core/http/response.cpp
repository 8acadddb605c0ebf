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

http::response_header<> responseHeader(const Response& response, unsigned version, bool keepAlive) {
    http::response<http::empty_body> out{response.status, version};
    out.set(http::field::date, httpDate());
    out.set("X-Powered-By", BOOST_BEAST_VERSION_STRING);
    out.set(http::field::content_type, effectiveContentType(response));
    for (const auto& [name, value] : response.headers) out.set(name, value);
    const auto kind = http::to_status_class(response.status);
    const bool bodiless = kind == http::status_class::informational || response.status == http::status::no_content ||
                          response.status == http::status::not_modified;
    if (!bodiless) out.content_length(response.file ? response.file->size() : response.body.size());
    out.keep_alive(keepAlive);
    return std::move(out.base());
}

http::response<http::string_body> toHttpResponse(const Response& response, unsigned version, bool keepAlive,
                                                 bool headRequest) {
    http::response<http::string_body> out{responseHeader(response, version, keepAlive)};
    // A HEAD answer has no body on the wire, only its length (0 for the
    // HEAD twin of a GET route, whose body the router has emptied).
    if (!headRequest) out.body() = response.body;
    return out;
}

}  // namespace pelnor
