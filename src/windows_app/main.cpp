// Pelnor.exe: the service with a tray icon and the desktop page as its window.

#include "headless.hpp"

#include <windows.h>

int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR, int) { return pelnor::runHeadless(); }
