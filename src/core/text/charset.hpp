#pragma once
// Request bodies as text: decoded by the charset that the request's
// Content-Type names, strict UTF-8 when it names none or one this service
// does not know. Shared by every handler that reads a body as text.

#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

namespace pelnor {

// A body that cannot be read as text, or a Content-Type that cannot be read
// as a media type. what() is the text that answers and log lines show.
class DecodeError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The body as UTF-8. `contentType` is the request's Content-Type value, none
// when the header is absent. Known charsets: UTF-8, ISO-8859-1 (latin1) and
// US-ASCII under their usual names, letter case ignored. Throws DecodeError.
// A body handed over whole is returned as it is when it is UTF-8 already,
// without a copy.
std::string decodeBody(std::string_view bytes, const std::optional<std::string>& contentType);
std::string decodeBody(std::string&& bytes, const std::optional<std::string>& contentType);

// The charset parameter of a media type ("text/plain; charset=utf-8"),
// lower-cased, unquoted; none when absent. Throws DecodeError for a value
// that is not a media type.
std::optional<std::string> charsetOf(std::string_view contentType);

// Strict UTF-8: no overlong forms, no surrogates, nothing past U+10FFFF, no
// cut sequence. Throws DecodeError naming the offset of the first fault.
void checkUtf8(std::string_view bytes);

}  // namespace pelnor
