#pragma once
// The desktop's own programs, without Qt: open a web address or a file with
// its default program, show a file in the file manager, hand a file on.
// Linux: `xdg-open`, the file manager through D-Bus
// (org.freedesktop.FileManager1 ShowItems, by `gdbus`) with `xdg-open` of
// the folder when that fails, and `xdg-email --attach` (the one share
// facility every freedesktop desktop has); Windows: ShellExecuteW,
// `explorer.exe /select,` and the shell's "open with" chooser. What is opened goes to
// the program as one argument, never through a shell. Each returns at once:
// false when the program could not be started.

#include <filesystem>
#include <string>

namespace pelnor {

bool openOnDesktop(const std::string& address);
bool openOnDesktop(const std::filesystem::path& file);
bool revealOnDesktop(const std::filesystem::path& file);
bool shareOnDesktop(const std::filesystem::path& file);

}  // namespace pelnor
