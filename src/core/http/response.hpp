#pragma once
// What a handler answers. The session turns it into the HTTP response:
// Date and X-Powered-By headers, the content-type rule for text bodies,
// the handler's own extra headers, the content length. The body is a text,
// an open file read as the answer goes out, or a part of one (FileRange).

#include "http/file_range.hpp"
#include "net/beast.hpp"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace pelnor {

class Response {
public:
    Response() = default;
    Response(http::status status, std::string body, std::string contentType = {})
        : status(status), body(std::move(body)), contentType(std::move(contentType)) {}

    static Response ok(std::string body) { return {http::status::ok, std::move(body)}; }

    // The distinguished not-found answer. A route table that gets it from a
    // sub-router goes on with its next route; any other answer, even a 404
    // with the same body, ends the dispatch.
    static Response notFound();
    bool isNotFoundMarker() const { return m_notFoundMarker; }

    http::status status = http::status::ok;
    std::string body;
    std::string contentType;  // empty: the service's default for text bodies
    // Further header fields, sent as they are (never Content-Type or
    // Content-Length).
    std::vector<std::pair<std::string, std::string>> headers;
    // When set, the body instead of `body`: the file from its current
    // position, as many bytes as its size (give the type).
    std::shared_ptr<http::file_body::value_type> file;
    // When set, the body instead of either: that part of a file (give the type).
    std::optional<FileRange> fileRange;

private:
    bool m_notFoundMarker = false;
};

// The content type a body goes out with: ASCII text without a handler type
// is "text/plain; charset=utf-8"; other text "application/octet-stream;
// charset=utf-8"; a handler's type gets "; charset=utf-8" added for non-ASCII
// unless it names its charset itself.
std::string effectiveContentType(const Response& response);

// An IMF-fixdate ("Sun, 06 Nov 1994 08:49:37 GMT") of seconds since the
// Unix epoch, whatever the process's locale.
std::string httpDate(std::int64_t seconds);

// The full response as it goes on the wire, for a text body.
http::response<http::string_body> toHttpResponse(const Response& response, unsigned version, bool keepAlive,
                                                 bool headRequest);
// The header of any response, with its content length.
http::response_header<> responseHeader(const Response& response, unsigned version, bool keepAlive);

}  // namespace pelnor
