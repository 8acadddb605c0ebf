#pragma once
// Pelnor.exe: the service in this process, a tray icon, and the desktop page
// as the window. One per user: a second start brings the first one's window
// forward and ends with 0.

#include <windows.h>

namespace pelnor {

struct AppLaunch {
    bool hidden = false;  // "--hidden" (the start at login): the tray only, no window
};

AppLaunch appLaunchIn(int argc, const wchar_t* const* argv);

// Runs until Quit (0), or hands over to the running instance. A restart
// (from the page's settings) ends this run and then starts the program again.
int runWindowsApp(HINSTANCE instance, AppLaunch launch);

}  // namespace pelnor
