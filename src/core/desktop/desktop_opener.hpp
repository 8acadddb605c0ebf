#pragma once
// The desktop's own programs, without Qt: open a web address or a file with
// its default program, show a file in the file manager. Linux: `xdg-open`,
// and the file manager through D-Bus (org.freedesktop.FileManager1
// ShowItems, by `gdbus`) with `xdg-open` of the folder when that fails;
// Windows: ShellExecuteW and `explorer.exe /select,`. What is opened goes to
// the program as one argument, never through a shell. Each returns at once:
// false when the program could not be started.

#include <filesystem>
#include <string>

namespace pelnor {

bool openOnDesktop(const std::string& address);
bool openOnDesktop(const std::filesystem::path& file);
bool revealOnDesktop(const std::filesystem::path& file);

}  // namespace pelnor
