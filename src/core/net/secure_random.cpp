/*
 * Helpers built on secureRandomBytes: random bytes turned into hex text, and a comparison of
 * secrets that visits every byte whatever their content.
 */
#include "net/secure_random.hpp"

#include <vector>

namespace pelnor {

std::string randomHex(std::size_t bytes) {
    std::vector<std::byte> random(bytes);
    secureRandomBytes(random);
    static constexpr char digits[] = "0123456789abcdef";
    std::string text;
    text.reserve(2 * bytes);
    for (const std::byte b : random) {
        // High nibble first, so the byte 0xa5 becomes "a5".
        text += digits[std::to_integer<unsigned>(b) >> 4];
        text += digits[std::to_integer<unsigned>(b) & 0xf];
    }
    return text;
}

bool equalInConstantTime(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    unsigned char difference = 0;
    // Every byte pair is visited; OR-ing their XORs leaves zero only when all pairs match.
    for (std::size_t i = 0; i < a.size(); ++i) difference |= static_cast<unsigned char>(a[i] ^ b[i]);
    return difference == 0;
}

}  // namespace pelnor
