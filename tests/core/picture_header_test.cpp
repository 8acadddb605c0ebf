// What a picture's first bytes say, read without decoding: the thumbnail's
// gate against files that are no pictures and pictures too large to decode.

#include "files/picture_header.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace pelnor::test {
namespace {

// Big-endian, most significant byte first: be32(13) gives the bytes 00 00 00 0D. The top byte
// needs no mask because v >> 24 already fits in eight bits.
std::string be32(std::uint32_t v) { return {char(v >> 24), char(v >> 16 & 0xff), char(v >> 8 & 0xff), char(v & 0xff)}; }
// Little-endian, low byte first: le16(320) gives 0x40 then 0x01, as GIF stores its screen size.
std::string le16(std::uint32_t v) { return {char(v & 0xff), char(v >> 8 & 0xff)}; }
// Two le16 halves with the low half first, so le32(54) gives 36 00 00 00.
std::string le32(std::uint32_t v) { return le16(v & 0xffff) + le16(v >> 16); }
// Keeps only the three low bytes, so anything above 0xFFFFFF is lost. The extended WebP case
// stores each size minus one this way: 4095 stands for a width of 4096.
std::string le24(std::uint32_t v) { return le32(v).substr(0, 3); }

// The 8-byte signature, a chunk length of 13, the chunk type, big-endian width and height, then
// five more header bytes: 29 bytes in all. Cutting at 20 keeps the signature, length, type and
// width but drops the height.
std::string png(std::uint32_t width, std::uint32_t height) {
    // The explicit length 5 is needed because the trailing bytes hold NULs, where a plain C string
    // would stop.
    return std::string("\x89PNG\r\n\x1a\n", 8) + be32(13) + "IHDR" + be32(width) + be32(height) +
           std::string("\x08\x06\0\0\0", 5);
}

// A marker segment: 0xFF, the marker, then a big-endian length that counts itself and the payload
// but not the two marker bytes. A 9-byte frame payload gets length 11.
std::string jpegSegment(unsigned char marker, const std::string& payload) {
    // A payload of 65534 bytes or more would not fit the 16-bit length; every payload here is
    // smaller.
    const auto length = static_cast<std::uint32_t>(payload.size() + 2);
    return std::string{'\xff', char(marker), char(length >> 8), char(length & 0xff)} + payload;
}

// A frame header: precision, height, width, components.
std::string jpegFrame(unsigned char marker, std::uint32_t width, std::uint32_t height) {
    // Height comes before width in the frame. Both are cut to 16 bits by the char casts, which the
    // sizes used here fit.
    return jpegSegment(marker, std::string{'\x08', char(height >> 8), char(height & 0xff), char(width >> 8),
                                           char(width & 0xff), '\x01', '\x01', '\x11', '\x00'});
}

// Every JPEG case starts with these two bytes, followed by segments.
const std::string soi("\xff\xd8", 2);
// The payload is "Exif" plus 60000 NULs, 60004 bytes, so the length field reads 60006. The frame
// in the case that uses it sits more than 60 KB into the file.
const std::string exif = jpegSegment(0xe1, "Exif" + std::string(60000, '\0'));

// The RIFF size field is a fixed 100, not the real length of what follows.
std::string riff(const std::string& chunk) { return "RIFF" + le32(100) + "WEBP" + chunk; }

// 14 file-header bytes ("BM", file size, reserved, pixel offset 54 = 14 + 40), then the info
// header: its size, signed width and height as raw two's-complement bits, one plane and 24 bits
// per pixel. bmp(100, -50) therefore stores height 0xFFFFFFCE.
std::string bmp(std::int32_t width, std::int32_t height, std::uint32_t headerSize = 40) {
    return "BM" + le32(1000) + le32(0) + le32(54) + le32(headerSize) + le32(static_cast<std::uint32_t>(width)) +
           le32(static_cast<std::uint32_t>(height)) + le16(1) + le16(24);
}

// One input and what pictureHeader must make of it.
struct Case {
    const char* what;
    std::string bytes;
    const char* type;  // nullptr: not read as a picture
    // Checked only when type is set; the zero defaults mean nothing for a refused case.
    std::uint32_t width = 0, height = 0;
};

TEST(PictureHeader, ReadsTheSizeOfEachKindAndNothingElse) {
    const std::vector<Case> cases{
        {"png", png(640, 480), "image/png", 640, 480},
        {"png past the bound is still read (the caller bounds)", png(30000, 30000), "image/png", 30000, 30000},
        {"png cut in its header", png(640, 480).substr(0, 20), nullptr},
        {"png of no pixels", png(0, 480), nullptr},
        {"png whose first chunk is not IHDR",
         std::string("\x89PNG\r\n\x1a\n", 8) + be32(13) + "IDAT" + be32(1) + be32(1), nullptr},
        {"jpeg, baseline", soi + jpegFrame(0xc0, 4000, 3000), "image/jpeg", 4000, 3000},
        {"jpeg after a 60 KB Exif and fill bytes", soi + exif + "\xff\xff" + jpegFrame(0xc2, 1920, 1080), "image/jpeg",
         1920, 1080},
        {"jpeg whose tables come before the frame",
         soi + jpegSegment(0xc4, std::string(20, '\0')) + jpegSegment(0xdb, std::string(65, '\0')) +
             jpegFrame(0xc1, 10, 20),
         "image/jpeg", 10, 20},
        {"jpeg with its scan before any frame", soi + jpegSegment(0xda, "x") + jpegFrame(0xc0, 10, 20), nullptr},
        {"jpeg cut before its frame", soi + exif, nullptr},
        {"jpeg with a length shorter than itself", soi + std::string("\xff\xe0\x00\x01", 4), nullptr},
        {"jpeg with garbage between segments", soi + "garbage" + jpegFrame(0xc0, 10, 20), nullptr},
        {"gif", "GIF89a" + le16(320) + le16(200) + std::string(3, '\0'), "image/gif", 320, 200},
        {"gif of 87", "GIF87a" + le16(1) + le16(1) + std::string(3, '\0'), "image/gif", 1, 1},
        {"webp, lossy", riff("VP8 " + le32(10) + std::string(3, '\0') + "\x9d\x01\x2a" + le16(800) + le16(600)),
         "image/webp", 800, 600},
        {"webp, lossy without its start code",
         riff("VP8 " + le32(10) + std::string(3, '\0') + "abc" + le16(800) + le16(600)), nullptr},
        {"webp, lossless", riff("VP8L" + le32(5) + "\x2f" + le32((799u) | (599u << 14)) + "pixels"), "image/webp", 800,
         600},
        {"webp, extended", riff("VP8X" + le32(10) + le32(0) + le24(4095) + le24(2047) + "pad"), "image/webp", 4096,
         2048},
        {"riff that is no webp", "RIFF" + le32(100) + "WAVEfmt " + std::string(20, '\0'), nullptr},
        {"bmp", bmp(100, 50), "image/bmp", 100, 50},
        {"bmp stored top down", bmp(100, -50), "image/bmp", 100, 50},
        {"bmp of negative width", bmp(-100, 50), nullptr},
        {"bmp with an OS/2 header", bmp(100, 50, 12), nullptr},
        {"svg", "<svg xmlns=\"http://www.w3.org/2000/svg\"/>", nullptr},
        {"text", "hello, world, this is not a picture", nullptr},
        {"nothing", "", nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The string's bytes are viewed as unsigned through a span, with no copy.
        const auto header =
            pictureHeader(std::span(reinterpret_cast<const unsigned char*>(c.bytes.data()), c.bytes.size()));
        // A null type expects no header at all, not a header of size zero.
        if (!c.type) {
            EXPECT_FALSE(header);
            continue;
        }
        // ASSERT ends the whole test on failure, not just this case, so header is never
        // dereferenced while empty.
        ASSERT_TRUE(header);
        EXPECT_EQ(header->mediaType, c.type);
        EXPECT_EQ(header->width, c.width);
        EXPECT_EQ(header->height, c.height);
    }
}

TEST(PictureHeader, NamesAPictureByItsExtension) {
    // Upper-case "JPG" passes, so the extension is compared without regard to case.
    for (const char* name : {"a.png", "IMG_0001.JPG", "x.jpeg", "anim.gif", "p.webp", "old.bmp", "w.jfif"})
        EXPECT_TRUE(namesPicture(name)) << name;
    // A bare "png" with no dot, a dot-file ".png." and a second extension after ".png" are all
    // refused, as are formats outside the list.
    for (const char* name : {"a.svg", "clip.mp4", "png", "a.png.txt", "notes", "photo.heic", ".png.", ""})
        EXPECT_FALSE(namesPicture(name)) << name;
}

}  // namespace
}  // namespace pelnor::test
