/*
 * Reads a request's Range and If-Range fields and writes Content-Range, working only on strings
 * and a size. answerRange trims the field, checks for the bytes unit and needs exactly one
 * non-empty range in its comma list. It hands that range to answerOne, which reads the digits with
 * position. Any range that cannot be read falls back to Whole. contentRange turns an answer back
 * into header text.
 */
#include "http/byte_range.hpp"

#include <boost/beast/core/string.hpp>

namespace pelnor {
namespace {

// An all-blank text yields an empty view.
std::string_view trimmed(std::string_view text) {
    const auto first = text.find_first_not_of(" \t");
    if (first == std::string_view::npos) return {};
    return text.substr(first, text.find_last_not_of(" \t") + 1 - first);
}

// Digits only, at least one; a value past 2^64 saturates (it is past any
// file's end all the same).
std::optional<std::uint64_t> position(std::string_view digits) {
    if (digits.empty()) return std::nullopt;
    std::uint64_t value = 0;
    for (const char c : digits) {
        if (c < '0' || c > '9') return std::nullopt;
        const auto digit = static_cast<std::uint64_t>(c - '0');
        // value * 10 + digit would overflow exactly when value > (UINT64_MAX - digit) / 10; from
        // then on the value stays at UINT64_MAX.
        value = value > (UINT64_MAX - digit) / 10 ? UINT64_MAX : value * 10 + digit;
    }
    return value;
}

// One range of the header; none when it cannot be read.
std::optional<RangeAnswer> answerOne(std::string_view range, std::uint64_t size) {
    const auto dash = range.find('-');
    if (dash == std::string_view::npos) return std::nullopt;
    const std::string_view firstText = range.substr(0, dash);
    const std::string_view lastText = range.substr(dash + 1);
    if (firstText.empty()) {  // a suffix: the last N bytes
        const auto suffix = position(lastText);
        if (!suffix) return std::nullopt;
        if (*suffix == 0) return RangeAnswer{RangeAnswer::Kind::Unsatisfiable, {}};
        // A suffix longer than the representation takes all of it: "-500" on 200 bytes gives {0,
        // 200}.
        const std::uint64_t length = std::min(*suffix, size);
        return RangeAnswer{RangeAnswer::Kind::Partial, {size - length, length}};
    }
    const auto first = position(firstText);
    if (!first) return std::nullopt;
    std::uint64_t last = UINT64_MAX;
    if (!lastText.empty()) {
        const auto given = position(lastText);
        // A reversed range such as "500-400" is unreadable, which makes the answer Whole, not
        // unsatisfiable.
        if (!given || *given < *first) return std::nullopt;
        last = *given;
    }
    if (*first >= size) return RangeAnswer{RangeAnswer::Kind::Unsatisfiable, {}};
    // The end is cut to the last byte: "100-999" on 300 bytes gives last 299 and the range {100,
    // 200}.
    last = std::min(last, size - 1);
    return RangeAnswer{RangeAnswer::Kind::Partial, {*first, last - *first + 1}};
}

}  // namespace

RangeAnswer answerRange(std::optional<std::string_view> range, std::uint64_t size) {
    constexpr RangeAnswer whole{};
    // With size 0 the answer is Whole; this also keeps size - 1 from wrapping below.
    if (!range || size == 0) return whole;
    const std::string_view field = trimmed(*range);
    const auto equals = field.find('=');
    if (equals == std::string_view::npos || !boost::beast::iequals(field.substr(0, equals), "bytes")) return whole;
    // The list's empty elements do not count (RFC 9110 5.6.1).
    std::optional<std::string_view> only;
    std::string_view rest = field.substr(equals + 1);
    for (;;) {
        const auto comma = rest.find(',');
        const std::string_view piece = trimmed(rest.substr(0, comma));
        if (!piece.empty()) {
            // "bytes=0-1, ,  " counts one range, but "bytes=0-1,5-6" is answered whole.
            if (only) return whole;  // several ranges: the whole, in one piece
            only = piece;
        }
        if (comma == std::string_view::npos) break;
        rest.remove_prefix(comma + 1);
    }
    if (!only) return whole;
    return answerOne(*only, size).value_or(whole);
}

bool ifRangeHolds(std::optional<std::string_view> ifRange, std::string_view etag, std::string_view lastModified) {
    if (!ifRange) return true;
    const std::string_view validator = trimmed(*ifRange);
    // A validator that starts with '"' or "W/" is taken as an entity tag and compared with etag
    // byte for byte; anything else is compared as text with lastModified.
    if (validator.starts_with('"') || validator.starts_with("W/")) return validator == etag;
    return validator == lastModified;
}

std::string contentRange(const RangeAnswer& answer, std::uint64_t size) {
    const std::string total = "/" + std::to_string(size);
    if (answer.kind != RangeAnswer::Kind::Partial) return "bytes *" + total;
    // The last byte is first + length - 1: {100, 200} of 300 gives "bytes 100-299/300".
    return "bytes " + std::to_string(answer.range.first) + "-" +
           std::to_string(answer.range.first + answer.range.length - 1) + total;
}

}  // namespace pelnor
