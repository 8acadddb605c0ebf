#include "upload/platform_names.hpp"

#include "errors.hpp"
#include "files/path_text.hpp"
#include "texts.hpp"

#include <algorithm>
#include <array>
#include <cerrno>
#include <string_view>
#include <system_error>

namespace pelnor {
namespace {

// NTFS and the other Windows file systems hold 255 UTF-16 units in a name.
constexpr std::size_t maxNameUnits = 255;
// MAX_PATH less its terminator, and less the 8.3 name CreateDirectory keeps room for.
constexpr std::size_t maxFileUnits = 259, maxFolderUnits = 247;

bool sameLetters(std::string_view a, std::string_view b) {
    const auto upper = [](char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; };
    return a.size() == b.size() &&
           std::equal(a.begin(), a.end(), b.begin(), [&](char x, char y) { return upper(x) == upper(y); });
}

// The part Windows looks at for device names: up to the first dot, without
// the blanks before it ("NUL .txt" is the device too).
bool isDeviceName(std::string_view name) {
    std::string_view base = name.substr(0, name.find('.'));
    while (!base.empty() && base.back() == ' ') base.remove_suffix(1);
    static constexpr std::array<std::string_view, 6> devices = {"CON", "PRN", "AUX", "NUL", "CONIN$", "CONOUT$"};
    if (std::any_of(devices.begin(), devices.end(), [&](std::string_view d) { return sameLetters(base, d); }))
        return true;
    return base.size() == 4 && (sameLetters(base.substr(0, 3), "COM") || sameLetters(base.substr(0, 3), "LPT")) &&
           base[3] >= '1' && base[3] <= '9';
}

}  // namespace

void checkPlatformName(const std::string& name, const std::filesystem::path&) {
    if (name.find_first_of("<>:\"|?*") != std::string::npos || name.back() == '.' || name.back() == ' ' ||
        isDeviceName(name))
        throw Failure(std::string(texts::uploadNameRefused));
    if (pathFromUtf8(name).native().size() > maxNameUnits)
        throw std::system_error(ENAMETOOLONG, std::generic_category());
}

void checkPlatformPath(const std::filesystem::path& path, bool folder) {
    if (path.native().size() > (folder ? maxFolderUnits : maxFileUnits))
        throw std::system_error(ENAMETOOLONG, std::generic_category());
}

}  // namespace pelnor
