#pragma once
// The start of a UTF-8 text within a number of bytes, never cutting a
// character: what the history and the window keep of a long text.

#include <cstddef>
#include <string_view>

namespace pelnor {

// The longest start of `text` that is at most `maxBytes` long and does not
// end inside a UTF-8 sequence (a continuation byte never begins the rest).
inline std::string_view utf8Start(std::string_view text, std::size_t maxBytes) {
    if (text.size() <= maxBytes) return text;
    std::size_t cut = maxBytes;
    // At most three continuation bytes belong to the character cut in two.
    for (int back = 0; back < 3 && cut > 0 && (static_cast<unsigned char>(text[cut]) & 0xC0) == 0x80; ++back) --cut;
    return text.substr(0, cut);
}

}  // namespace pelnor
