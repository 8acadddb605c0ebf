#pragma once
// UTF-8 as RFC 3629 has it, the one reading of it every part shares: no
// overlong forms, no surrogates, nothing past U+10FFFF. And the hex digits
// that escapes are written with.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace pelnor {

// What starts at a byte of a text.
struct Utf8Sequence {
    // A well-formed sequence's length (1 for ASCII); for an ill-formed one,
    // the length of its longest start that could still have become one (at
    // least 1), which a lossy reading replaces once before it looks again at
    // the byte that broke it.
    std::size_t length = 0;
    bool wellFormed = false;
};
// The sequence at `at`, which is before the end of `bytes`.
Utf8Sequence utf8SequenceAt(std::string_view bytes, std::size_t at);

// How many bytes `codePoint` takes in UTF-8.
constexpr std::size_t utf8Length(std::uint32_t codePoint) {
    return codePoint < 0x80 ? 1 : codePoint < 0x800 ? 2 : codePoint < 0x10000 ? 3 : 4;
}
// Appends `codePoint` (at most U+10FFFF, no surrogate) as UTF-8.
void appendUtf8(std::string& out, std::uint32_t codePoint);

// The value of a hex digit of either case; -1 for any other character.
constexpr int hexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

}  // namespace pelnor
