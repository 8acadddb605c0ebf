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

}  // namespace pelnor
