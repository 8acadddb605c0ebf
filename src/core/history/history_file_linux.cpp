/*
 * The history goes under $XDG_DATA_HOME only when it starts with '/'. Otherwise it goes under
 * $HOME/.local/share, or ./.local/share when HOME is unset or empty.
 */
#include "history/history_store.hpp"

#include <cstdlib>

namespace pelnor {

std::filesystem::path defaultHistoryFile() {
    std::filesystem::path data;
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg == '/') {
        data = xdg;
    } else {
        const char* home = std::getenv("HOME");
        data = std::filesystem::path(home && *home ? home : ".") / ".local" / "share";
    }
    return data / "pelnor" / "history.sqlite3";
}

}  // namespace pelnor
