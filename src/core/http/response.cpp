/*
 * Builds HTTP answers from a Response: the Date header's text, a content type that gains a charset
 * when the body is not ASCII, and a header whose Content-Length comes from the file range, the
 * whole file or the string body, left out for statuses that carry no body.
 */
#include "http/response.hpp"

#include "texts.hpp"

#include <algorithm>
#include <boost/beast/version.hpp>
#include <cstdio>
#include <ctime>

namespace pelnor {
namespace {

bool isAscii(const std::string& text) {
    return std::all_of(text.begin(), text.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

}  // namespace

std::string httpDate(std::int64_t seconds) {
    static constexpr const char* days[] = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
    static constexpr const char* months[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                             "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    auto time = static_cast<std::time_t>(seconds);
    std::tm utc{};
    // A time the C library cannot take (before 1970 on Windows) leaves the
    // fields out of range: the epoch instead.
    if (!gmtime_r(&time, &utc)) {
        time = 0;
        gmtime_r(&time, &utc);
    }
    char text[32];
    // snprintf never writes past the 32-byte buffer; the weekday and month are taken from the
    // broken-down UTC time.
    std::snprintf(text, sizeof text, "%s, %02d %s %04d %02d:%02d:%02d GMT", days[utc.tm_wday], utc.tm_mday,
                  months[utc.tm_mon], utc.tm_year + 1900, utc.tm_hour, utc.tm_min, utc.tm_sec);
    return text;
}

Response Response::notFound() {
    Response response{http::status::not_found, std::string(texts::routeNotFound)};
    // Only this factory sets the marker, so a 404 built elsewhere does not carry it.
    response.m_notFoundMarker = true;
    return response;
}

std::string effectiveContentType(const Response& response) {
    const bool ascii = isAscii(response.body);
    // Without a declared type, a body with any byte above 0x7F is sent as octet-stream, and an
    // ASCII body as plain text.
    if (response.contentType.empty())
        return ascii ? "text/plain; charset=utf-8" : "application/octet-stream; charset=utf-8";
    const bool namesCharset = response.contentType.find("charset=") != std::string::npos;
    // A declared type gains "; charset=utf-8" only when the body is not ASCII and the type names
    // no charset; e.g. "text/html" with a non-ASCII body becomes "text/html; charset=utf-8".
    return ascii || namesCharset ? response.contentType : response.contentType + "; charset=utf-8";
}

http::response_header<> responseHeader(const Response& response, unsigned version, bool keepAlive) {
    http::response<http::empty_body> out{response.status, version};
    out.set(http::field::date, httpDate(std::time(nullptr)));
    out.set("X-Powered-By", BOOST_BEAST_VERSION_STRING);
    out.set(http::field::content_type, effectiveContentType(response));
    // The handler's headers are set after the defaults, so any that share a name with Date,
    // X-Powered-By or Content-Type replace them.
    for (const auto& [name, value] : response.headers) out.set(name, value);
    const auto kind = http::to_status_class(response.status);
    // Informational (1xx), 204 and 304 answers get no Content-Length.
    const bool bodiless = kind == http::status_class::informational || response.status == http::status::no_content ||
                          response.status == http::status::not_modified;
    if (!bodiless)
        out.content_length(response.fileRange ? response.fileRange->length
                           : response.file    ? response.file->size()
                                              : response.body.size());
    // Set after the handler's headers, so the session's keep-alive decision takes precedence over
    // any Connection header the handler set.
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
