#include "config.hpp"

#include <cstdlib>

#ifndef _WIN32
#include <pwd.h>
#include <unistd.h>
#endif

namespace pelnor {

std::filesystem::path defaultDownloadDirectory() {
#ifdef _WIN32
    const char* profile = std::getenv("USERPROFILE");
    return std::filesystem::path(profile ? profile : "null") / "Downloads";
#else
    std::filesystem::path home;
    if (const char* env = std::getenv("HOME"); env && *env) {
        home = env;
    } else if (const passwd* user = getpwuid(getuid()); user && user->pw_dir) {
        home = user->pw_dir;
    }
    return home / "Downloads";
#endif
}

}  // namespace pelnor
