#include "history/history_store.hpp"

#include <cstdlib>

namespace pelnor {

// Wide, so that a user name outside the code page is kept.
std::filesystem::path defaultHistoryFile() {
    std::filesystem::path data;
    if (const wchar_t* local = _wgetenv(L"LOCALAPPDATA"); local && *local) {
        data = local;
    } else {
        data = std::filesystem::temp_directory_path();
    }
    return data / "Pelnor" / "history.sqlite3";
}

}  // namespace pelnor
