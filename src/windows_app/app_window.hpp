#pragma once
// Pelnor's window on Windows: the desktop page in an app window of Microsoft
// Edge (`--app=<link>`) when Edge is installed, found as Windows finds it
// (the registry's App Paths), else in the default browser.

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace pelnor {

// Edge's program from App Paths (the user's entry, then the machine's).
std::optional<std::filesystem::path> edgeProgram();

// Opens `link` (a login link of the desktop page) as the window; false when
// nothing could be started.
bool openAppWindow(const std::string& link);

// Brings an open page window (a top-level window titled as the page,
// "Pelnor") forward; false when there is none.
bool raisePageWindow();

// Whether the page window is the one in front.
bool pageWindowInFront();

// The desktop's file chooser for sharing, several files at once, in front
// of the page window when one is open. Runs its own loop until the user
// answers; gives the chosen files' paths (UTF-8), none when cancelled.
std::vector<std::string> chooseFilesToShare();

// Asks every open page window to close (before a restart, whose new run
// opens its own).
void closePageWindows();

}  // namespace pelnor
