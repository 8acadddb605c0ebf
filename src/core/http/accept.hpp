#pragma once
// What a client says it can show, from its Accept header (RFC 9110 §12.5.1).

#include <string_view>

namespace pelnor {

// Whether `accept` (an Accept header's value; several headers joined by ",")
// lists `mediaType` ("type/subtype", letter case aside) with a weight above
// 0, whatever its other parameters. Wildcards do not count: "*/*" or "text/*"
// is what any client sends, and says nothing of what it shows. A range whose
// weight is not a valid qvalue counts as not listed.
bool acceptsMediaType(std::string_view accept, std::string_view mediaType);

}  // namespace pelnor
