#pragma once
// What a picture's first bytes say about it, read without decoding it: its
// type and its size in pixels. The desktop page lets the browser decode a
// received picture for its thumbnail, and only a picture whose header reads
// whole and stays within the bound.

#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

namespace pelnor {

struct PictureHeader {
    std::string_view mediaType;  // "image/png", "image/jpeg", "image/gif", "image/webp" or "image/bmp"
    std::uint32_t width = 0;
    std::uint32_t height = 0;
};

// The most pixels a thumbnail is made from: a larger picture shows the icon.
inline constexpr std::uint64_t maxThumbnailPixels = 100'000'000;

// How many of a file's first bytes pictureHeader needs at most.
inline constexpr std::size_t pictureHeaderBytes = 256 * 1024;

// The header of a PNG, JPEG, GIF, WebP or BMP picture beginning with
// `start`; none for anything else, for a header cut short, and for a
// picture of no pixels. A JPEG whose frame header lies beyond `start`
// reads as none.
std::optional<PictureHeader> pictureHeader(std::span<const unsigned char> start);

// Whether a file of this name is one pictureHeader may read: by its
// extension, as the window decides which rows show a thumbnail.
bool namesPicture(std::string_view fileName);

}  // namespace pelnor
