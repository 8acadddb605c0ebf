#pragma once
// The Content-Disposition of a download (RFC 6266): "attachment", the name
// in ASCII for old readers (every character that is not printable ASCII,
// and '"', '\' and '%', as '_'), and the name whole as UTF-8 percent-encoded
// (RFC 8187), which every current browser takes first.

#include <optional>
#include <string>
#include <string_view>

namespace pelnor {

// `name` is UTF-8; an empty one reads "download".
std::string attachmentDisposition(std::string_view name);

// The file name a request's Content-Disposition value gives, as bytes: its
// filename* (RFC 8187, UTF-8 only) when that one reads, else its filename (a
// quoted string or a token). Parameter names in any case. None when it has
// neither, or the value is malformed.
std::optional<std::string> dispositionFileName(std::string_view value);

}  // namespace pelnor
