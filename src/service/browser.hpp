#pragma once
// Opens a web address in the user's default browser, without Qt (the
// service program has none): `xdg-open` on Linux, ShellExecuteW on Windows.

#include <string>

namespace pelnor {

// Starts the opener for `url` and returns without waiting for the browser;
// false when the opener could not be started. The address goes to it as one
// argument, never through a shell.
bool openInBrowser(const std::string& url);

}  // namespace pelnor
