#pragma once
// What a download's Range and If-Range fields ask for (RFC 9110 14.2,
// 13.1.5), read without any I/O so the rules stand on their own.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace pelnor {

// `length` bytes from `first`.
struct ByteRange {
    std::uint64_t first = 0;
    std::uint64_t length = 0;

    bool operator==(const ByteRange&) const = default;
};

struct RangeAnswer {
    enum class Kind {
        Whole,          // 200 with the whole representation
        Partial,        // 206 with `range`
        Unsatisfiable,  // 416 with "Content-Range: bytes */<size>"
    };
    Kind kind = Kind::Whole;
    ByteRange range;  // for Partial

    bool operator==(const RangeAnswer&) const = default;
};

// The answer to a Range field on a representation of `size` bytes. One
// range of bytes, closed ("0-499"), open-ended ("500-") or a suffix
// ("-500"), is answered in part, its end cut to the representation's;
// one that starts at or past the end, or a suffix of 0, is unsatisfiable.
// Anything else is answered whole, as the RFC lets a server ignore the
// field: no field, another unit, a field that cannot be read, several
// ranges, or an empty representation.
RangeAnswer answerRange(std::optional<std::string_view> range, std::uint64_t size);

// Whether a Range field may be honoured given the request's If-Range: no
// If-Range, or one that is the current strong entity tag exactly, or the
// current Last-Modified date exactly. A weak tag never holds.
bool ifRangeHolds(std::optional<std::string_view> ifRange, std::string_view etag, std::string_view lastModified);

// "bytes <first>-<last>/<size>", or "bytes */<size>" for an unsatisfiable range.
std::string contentRange(const RangeAnswer& answer, std::uint64_t size);

}  // namespace pelnor
