/*
 * Reads a picture's type and size in pixels from its first bytes, without decoding it.
 * pictureHeader picks a reader by the signature at the start. Each reader checks that the bytes it
 * needs are there, then takes width and height from fixed offsets; the JPEG reader walks segments
 * until it reaches a frame header. A result with a zero side is dropped. namesPicture is a
 * separate test that looks only at the file name's extension.
 */
#include "files/picture_header.hpp"

#include <algorithm>
#include <array>
#include <cctype>
#include <string>

namespace pelnor {
namespace {

using Bytes = std::span<const unsigned char>;

// Takes `width` bytes from `at`, most significant first, so bytes 00 00 01 00 give 256. The caller
// checks the bounds, and every caller passes a width of at most 4.
std::uint32_t bigEndian(Bytes bytes, std::size_t at, std::size_t width) {
    std::uint32_t value = 0;
    for (std::size_t i = 0; i < width; ++i) value = value << 8 | bytes[at + i];
    return value;
}

// Least significant first, so bytes 00 01 at `at` give 256.
std::uint32_t littleEndian(Bytes bytes, std::size_t at, std::size_t width) {
    std::uint32_t value = 0;
    for (std::size_t i = width; i-- > 0;) value = value << 8 | bytes[at + i];
    return value;
}

// When the bytes end before `magic` would, the answer is false and nothing is read past the end.
bool startsWith(Bytes bytes, std::string_view magic, std::size_t at = 0) {
    return bytes.size() >= at + magic.size() &&
           std::equal(magic.begin(), magic.end(), bytes.begin() + static_cast<std::ptrdiff_t>(at),
                      [](char a, unsigned char b) { return static_cast<unsigned char>(a) == b; });
}

std::optional<PictureHeader> png(Bytes bytes) {
    // The signature, then IHDR first: its length, its name, width, height.
    if (bytes.size() < 24 || !startsWith(bytes, "IHDR", 12)) return std::nullopt;
    // Width sits at 16 and height at 20, four bytes each, big-endian; 24 bytes cover both.
    return PictureHeader{"image/png", bigEndian(bytes, 16, 4), bigEndian(bytes, 20, 4)};
}

std::optional<PictureHeader> gif(Bytes bytes) {
    if (bytes.size() < 10) return std::nullopt;
    // Width sits at 6 and height at 8, two bytes each, little-endian; a zero side is turned away
    // later, by pictureHeader.
    return PictureHeader{"image/gif", littleEndian(bytes, 6, 2), littleEndian(bytes, 8, 2)};
}

std::optional<PictureHeader> bmp(Bytes bytes) {
    // BITMAPINFOHEADER or later: signed 32-bit width and height, a negative
    // height for rows stored top down.
    if (bytes.size() < 26 || littleEndian(bytes, 14, 4) < 40) return std::nullopt;
    // The fields are read unsigned and then taken as signed 32-bit values, so 0xFFFFFED4 reads as
    // -300.
    const auto width = static_cast<std::int32_t>(littleEndian(bytes, 18, 4));
    const auto height = static_cast<std::int32_t>(littleEndian(bytes, 22, 4));
    // INT32_MIN is turned away because its negation does not fit in 32 bits; a height of -300
    // gives 300.
    if (width <= 0 || height == 0 || height == INT32_MIN) return std::nullopt;
    return PictureHeader{"image/bmp", static_cast<std::uint32_t>(width),
                         static_cast<std::uint32_t>(height < 0 ? -height : height)};
}

std::optional<PictureHeader> webp(Bytes bytes) {
    // RIFF, its length, WEBP, then the first chunk: lossy, lossless or extended.
    if (bytes.size() < 30) return std::nullopt;
    // The three fixed bytes at 23 must match; width and height are then the low 14 bits of the
    // two-byte fields at 26 and 28, so a field of 0x4100 gives 256.
    if (startsWith(bytes, "VP8 ", 12)) {
        if (!startsWith(bytes, "\x9d\x01\x2a", 23)) return std::nullopt;
        return PictureHeader{"image/webp", littleEndian(bytes, 26, 2) & 0x3fff, littleEndian(bytes, 28, 2) & 0x3fff};
    }
    if (startsWith(bytes, "VP8L", 12)) {
        // Byte 20 must hold the value tested here. The four bytes at 21 pack width minus one in
        // bits 0–13 and height minus one in bits 14–27, so 0x3C0FF gives 256 by 16.
        if (bytes[20] != 0x2f) return std::nullopt;
        const std::uint32_t bits = littleEndian(bytes, 21, 4);
        return PictureHeader{"image/webp", (bits & 0x3fff) + 1, (bits >> 14 & 0x3fff) + 1};
    }
    // Width minus one and height minus one, three bytes each, at 24 and 27; the 30-byte minimum
    // covers both.
    if (startsWith(bytes, "VP8X", 12))
        return PictureHeader{"image/webp", littleEndian(bytes, 24, 3) + 1, littleEndian(bytes, 27, 3) + 1};
    return std::nullopt;
}

std::optional<PictureHeader> jpeg(Bytes bytes) {
    // Segments after SOI, each a marker and a length that counts itself,
    // until a start of frame, which holds the height, then the width.
    std::size_t at = 2;
    // A marker and its length need four bytes. When the segments run past the bytes, the loop just
    // ends, so a frame header lying beyond `start` gives none.
    while (at + 4 <= bytes.size()) {
        if (bytes[at] != 0xff) return std::nullopt;
        const unsigned char marker = bytes[at + 1];
        // Incrementing by one makes this 0xff the first byte of the next marker.
        if (marker == 0xff) {  // fill byte
            ++at;
            continue;
        }
        const std::size_t length = bigEndian(bytes, at + 2, 2);
        if (length < 2) return std::nullopt;
        // Every marker from 0xc0 to 0xcf begins a frame header except 0xc4, 0xc8 and 0xcc.
        const bool frame = marker >= 0xc0 && marker <= 0xcf && marker != 0xc4 && marker != 0xc8 && marker != 0xcc;
        if (frame) {
            // After the marker come the length at +2, one byte at +4, the height at +5 and the
            // width at +7, so nine bytes from `at` must be present.
            if (length < 7 || at + 9 > bytes.size()) return std::nullopt;
            return PictureHeader{"image/jpeg", bigEndian(bytes, at + 7, 2), bigEndian(bytes, at + 5, 2)};
        }
        if (marker == 0xd9 || marker == 0xda) return std::nullopt;  // end, or scan data before any frame
        // The length counts its own two bytes but not the marker's two, so a marker at 2 with
        // length 16 puts the next marker at 20.
        at += 2 + length;
    }
    return std::nullopt;
}

}  // namespace

std::optional<PictureHeader> pictureHeader(Bytes start) {
    std::optional<PictureHeader> header;
    if (startsWith(start, "\x89PNG\r\n\x1a\n")) header = png(start);
    else if (startsWith(start, "\xff\xd8\xff")) header = jpeg(start);
    else if (startsWith(start, "GIF87a") || startsWith(start, "GIF89a")) header = gif(start);
    else if (startsWith(start, "RIFF") && startsWith(start, "WEBP", 8)) header = webp(start);
    else if (startsWith(start, "BM")) header = bmp(start);
    // No signature matched, a reader failed, or a side is zero (a GIF can say 0); each of these
    // gives none.
    if (!header || header->width == 0 || header->height == 0) return std::nullopt;
    return header;
}

bool namesPicture(std::string_view fileName) {
    static constexpr std::array<std::string_view, 7> extensions{".png",  ".jpg", ".jpeg", ".gif",
                                                                ".webp", ".bmp", ".jfif"};
    // The extension runs from the last dot, so "Photo.JPG" gives ".jpg" once lowered and matches,
    // while "notes" has no dot and gives false.
    const auto dot = fileName.rfind('.');
    if (dot == std::string_view::npos) return false;
    std::string extension(fileName.substr(dot));
    // Each byte goes through unsigned char, which keeps std::tolower defined for bytes above 127;
    // only ASCII letters change.
    std::ranges::transform(extension, extension.begin(), [](unsigned char c) { return std::tolower(c); });
    return std::ranges::find(extensions, extension) != extensions.end();
}

}  // namespace pelnor
