#pragma once
// The Content-Disposition of a download (RFC 6266): "attachment", the name
// in ASCII for old readers (every character that is not printable ASCII,
// and '"', '\' and '%', as '_'), and the name whole as UTF-8 percent-encoded
// (RFC 8187), which every current browser takes first.

#include <string>
#include <string_view>

namespace pelnor {

// `name` is UTF-8; an empty one reads "download".
std::string attachmentDisposition(std::string_view name);

}  // namespace pelnor
