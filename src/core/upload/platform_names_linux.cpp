/*
 * On Linux only a name's byte length is checked, against the directory's pathconf limit or 255
 * when none is reported; paths pass unchecked.
 */
#include "upload/platform_names.hpp"

#include <unistd.h>

#include <cerrno>
#include <system_error>

namespace pelnor {

void checkPlatformName(const std::string& name, const std::filesystem::path& directory) {
    long nameMax = ::pathconf(directory.c_str(), _PC_NAME_MAX);
    if (nameMax <= 0) nameMax = 255;
    if (name.size() > static_cast<std::size_t>(nameMax)) throw std::system_error(ENAMETOOLONG, std::generic_category());
}

void checkPlatformPath(const std::filesystem::path&, bool) {}

}  // namespace pelnor
