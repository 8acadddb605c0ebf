// Pelnor.exe: the service with a tray icon and the desktop page as its window.

#include "windows_app.hpp"

#include <shellapi.h>

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE, PWSTR, int) {
    int argc = 0;
    wchar_t** argv = ::CommandLineToArgvW(::GetCommandLineW(), &argc);
    const pelnor::AppLaunch launch = pelnor::appLaunchIn(argc, argv);
    ::LocalFree(argv);
    return pelnor::runWindowsApp(instance, launch);
}
