// pelnor: the window when a display is available, the bare service otherwise.
// "--print-login-link" and "--open" ask the running instance, window or
// not, for the desktop page (headless.hpp).

#include "headless.hpp"
#include "window.hpp"

#include <cstdlib>
#include <cstring>
#include <initializer_list>

namespace {

bool displayAvailable() {
    for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"}) {
        const char* value = std::getenv(name);
        if (value && *value) return true;
    }
    return false;
}

}  // namespace

int main(int argc, char** argv) {
    bool headless = !displayAvailable();
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--headless") == 0) headless = true;
    }
    const pelnor::PageRequest page = pelnor::pageRequestIn(argc, argv);
    return headless ? pelnor::runHeadless(page) : pelnor::runWindow(argc, argv, page);
}
