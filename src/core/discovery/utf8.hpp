#pragma once
// Strict UTF-8: what a discovery datagram must be before it is compared.

#include <string_view>

namespace pelnor::discovery {

// True when `bytes` is well-formed UTF-8: no stray continuation byte, no
// truncated sequence, no overlong form, no surrogate, nothing past U+10FFFF.
bool isValidUtf8(std::string_view bytes);

}  // namespace pelnor::discovery
