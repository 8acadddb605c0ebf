#pragma once
// What this platform's file systems refuse in an upload's name, beyond what
// checkFileName refuses everywhere (platform_names_linux.cpp,
// platform_names_windows.cpp).

#include <filesystem>
#include <string>

namespace pelnor {

// Throws Failure(uploadNameRefused) for a UTF-8 name the platform refuses or
// takes for something else: on Windows the reserved device names (CON, PRN,
// AUX, NUL, COM1-9, LPT1-9, CONIN$, CONOUT$; any case, also before an
// extension as in "nul.txt"), a name that ends in a dot or a space, and
// < > : " | ? *. Throws std::system_error(ENAMETOOLONG) for a name longer
// than the file system of `directory` holds.
void checkPlatformName(const std::string& name, const std::filesystem::path& directory);

// Throws std::system_error(ENAMETOOLONG) for a path longer than the platform
// takes for a folder (`folder`) or a file: on Windows, whose programs get
// 247 UTF-16 units for a folder and 259 for a file unless the machine opts
// into long paths. Elsewhere the system's own calls say so.
void checkPlatformPath(const std::filesystem::path& path, bool folder);

}  // namespace pelnor
