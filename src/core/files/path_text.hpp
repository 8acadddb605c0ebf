#pragma once
// Paths and UTF-8 texts. Names from phones, log lines and answers are UTF-8
// on every platform; std::filesystem::path's narrow strings are the system's
// code page on Windows (where a name outside it cannot even be written), so
// these two are the way between them. On Linux both keep the bytes.

#include <filesystem>
#include <string>
#include <string_view>

namespace pelnor {

inline std::filesystem::path pathFromUtf8(std::string_view text) {
    return std::filesystem::path(std::u8string_view(reinterpret_cast<const char8_t*>(text.data()), text.size()));
}

inline std::string utf8Text(const std::filesystem::path& path) {
    const std::u8string text = path.u8string();
    return std::string(text.begin(), text.end());
}

}  // namespace pelnor
