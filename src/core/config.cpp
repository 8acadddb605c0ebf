/*
 * Resolves the user's home and the default download folder beneath it.
 */
#include "config.hpp"

#include <cstdlib>

#ifndef _WIN32
#include <pwd.h>
#include <unistd.h>
#endif

namespace pelnor {

std::filesystem::path userHome() {
#ifdef _WIN32
    const wchar_t* profile = _wgetenv(L"USERPROFILE");
    return profile ? std::filesystem::path(profile) : std::filesystem::path("null");
#else
    // An empty HOME counts as unset. The password database comes next, then an empty path, which
    // makes the download folder the relative "Downloads".
    if (const char* env = std::getenv("HOME"); env && *env) return env;
    if (const passwd* user = getpwuid(getuid()); user && user->pw_dir) return user->pw_dir;
    return {};
#endif
}

std::filesystem::path defaultDownloadDirectory() { return userHome() / "Downloads"; }

}  // namespace pelnor
