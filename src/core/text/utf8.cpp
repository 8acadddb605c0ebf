/*
 * Reads one sequence from its lead byte, which fixes the length and the second byte's allowed
 * range, then checks each continuation byte; encoding goes the other way.
 */
#include "text/utf8.hpp"

namespace pelnor {

Utf8Sequence utf8SequenceAt(std::string_view bytes, std::size_t at) {
    const auto lead = static_cast<unsigned char>(bytes[at]);
    if (lead < 0x80) return {1, true};
    std::size_t length = 0;
    unsigned char low = 0x80, high = 0xbf;  // the second byte's range
    // Leads 0xc0 and 0xc1 fall to the else branch, as they could only begin overlong forms.
    if (lead >= 0xc2 && lead <= 0xdf) {
        length = 2;
    } else if (lead >= 0xe0 && lead <= 0xef) {
        length = 3;
        if (lead == 0xe0) low = 0xa0;   // overlong
        if (lead == 0xed) high = 0x9f;  // surrogates
    } else if (lead >= 0xf0 && lead <= 0xf4) {
        length = 4;
        if (lead == 0xf0) low = 0x90;   // overlong
        if (lead == 0xf4) high = 0x8f;  // past U+10FFFF
    } else {
        return {1, false};
    }
    for (std::size_t k = 1; k < length; ++k) {
        // A sequence cut short by the end, or broken at byte k, reports length k: for e2 82 41
        // that is {2, false}.
        if (at + k >= bytes.size()) return {k, false};
        const auto next = static_cast<unsigned char>(bytes[at + k]);
        if (next < (k == 1 ? low : 0x80) || next > (k == 1 ? high : 0xbf)) return {k, false};
    }
    return {length, true};
}

void appendUtf8(std::string& out, std::uint32_t codePoint) {
    if (codePoint < 0x80) {
        out += static_cast<char>(codePoint);
        return;
    }
    const std::size_t length = utf8Length(codePoint);
    static constexpr unsigned char leads[] = {0, 0, 0xc0, 0xe0, 0xf0};
    // For U+20AC: length 3, so the lead is 0xe0 | 0x20AC >> 12 = 0xe2, then 0x82 and 0xac follow.
    out += static_cast<char>(leads[length] | codePoint >> (6 * (length - 1)));
    for (std::size_t k = length - 1; k-- > 0;) out += static_cast<char>(0x80 | (codePoint >> (6 * k) & 0x3f));
}

}  // namespace pelnor
