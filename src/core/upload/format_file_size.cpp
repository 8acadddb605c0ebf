#include "upload/format_file_size.hpp"

namespace pelnor {

std::string formatFileSize(std::int64_t bytes) {
    constexpr std::int64_t kilo = 1024;
    if (bytes < kilo) return std::to_string(bytes) + " B";

    std::int64_t unit = kilo;
    const char* suffix = " KB";
    if (bytes >= kilo * kilo * kilo) {
        unit = kilo * kilo * kilo;
        suffix = " GB";
    } else if (bytes >= kilo * kilo) {
        unit = kilo * kilo;
        suffix = " MB";
    }
    // Integer arithmetic on the exact quotient: binary floating point would
    // round some halves down. 128 bits keep bytes * 10 from overflowing.
    const auto tenths = static_cast<std::int64_t>((static_cast<__int128>(bytes) * 10 + unit / 2) / unit);
    return std::to_string(tenths / 10) + "." + std::to_string(tenths % 10) + suffix;
}

}  // namespace pelnor
