/*
 * Normalises UTF-8 with libunistring's u8_normalize, which allocates the result with malloc when
 * given no buffer; on failure the input comes back as it was.
 */
#include "text/normal_form.hpp"

#include <uninorm.h>

#include <cstdlib>
#include <memory>

namespace pelnor {
namespace {

std::string normalForm(uninorm_t form, std::string_view text) {
    std::size_t length = 0;
    // The unique_ptr frees the buffer with std::free on both returns; length receives the result's
    // byte count, which the string is built from.
    const std::unique_ptr<uint8_t, decltype(&std::free)> normal(
        u8_normalize(form, reinterpret_cast<const uint8_t*>(text.data()), text.size(), nullptr, &length), &std::free);
    if (!normal) return std::string(text);
    return std::string(reinterpret_cast<const char*>(normal.get()), length);
}

}  // namespace

std::string composedNormalForm(std::string_view text) { return normalForm(UNINORM_NFC, text); }
std::string compatibilityNormalForm(std::string_view text) { return normalForm(UNINORM_NFKC, text); }

}  // namespace pelnor
