/*
 * Starts desktop helper programs with posix_spawnp, so what is opened goes straight into argv.
 * Each child is reaped by a detached thread, which can run a follow-up on its exit status.
 * Revealing a file asks the file manager over D-Bus through gdbus. It opens the parent folder with
 * xdg-open when gdbus cannot start or exits abnormally or non-zero.
 */
#include "desktop/desktop_opener.hpp"

#include <spawn.h>
#include <sys/wait.h>

#include <thread>
#include <vector>

extern char** environ;

namespace pelnor {
namespace {

// Starts `arguments[0]` found on PATH; `done` gets its exit status, on a
// thread of its own (a program may stay as long as what it started).
bool start(std::vector<std::string> arguments, void (*done)(int status, const std::filesystem::path&) = nullptr,
           std::filesystem::path about = {}) {
    std::vector<char*> argv;
    // argv points into the strings of `arguments`, which stay alive until the spawn returns.
    for (std::string& argument : arguments) argv.push_back(argument.data());
    argv.push_back(nullptr);
    // What it starts keeps none of this process's descriptors (the listeners above all).
    posix_spawn_file_actions_t actions;
    ::posix_spawn_file_actions_init(&actions);
    ::posix_spawn_file_actions_addclosefrom_np(&actions, 3);
    pid_t child = 0;
    // Searches PATH for argv[0]. A non-zero result is an error number, and no child exists.
    const int failure = ::posix_spawnp(&child, argv[0], &actions, nullptr, argv.data(), environ);
    ::posix_spawn_file_actions_destroy(&actions);
    if (failure != 0) return false;
    // waitpid reaps the child so it does not linger as a zombie. The thread is detached so start
    // returns at once.
    std::thread([child, done, about = std::move(about)] {
        int status = 0;
        ::waitpid(child, &status, 0);
        if (done) done(status, about);
    }).detach();
    return true;
}

std::string fileUri(const std::filesystem::path& file) {
    static constexpr char hex[] = "0123456789ABCDEF";
    std::string uri = "file://";
    // Every byte but ASCII letters, digits, '/', '-', '_', '.' and '~' is percent-encoded. A space
    // becomes %20, and a UTF-8 'é' becomes %C3%A9.
    for (const unsigned char c : std::filesystem::absolute(file).string()) {
        const bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '/' ||
                           c == '-' || c == '_' || c == '.' || c == '~';
        if (plain) {
            uri.push_back(static_cast<char>(c));
        } else {
            uri.push_back('%');
            // High nibble first, then the low one.
            uri.push_back(hex[c >> 4]);
            uri.push_back(hex[c & 15]);
        }
    }
    return uri;
}

}  // namespace

bool openOnDesktop(const std::string& address) { return start({"xdg-open", address}); }

bool openOnDesktop(const std::filesystem::path& file) { return start({"xdg-open", file.string()}); }

bool revealOnDesktop(const std::filesystem::path& file) {
    const auto folderInstead = [](int status, const std::filesystem::path& shown) {
        // This fallback start gets no follow-up of its own.
        if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) start({"xdg-open", shown.parent_path().string()});
    };
    // The last, empty argument is ShowItems' startup id.
    if (start({"gdbus", "call", "--session", "--dest", "org.freedesktop.FileManager1", "--object-path",
               "/org/freedesktop/FileManager1", "--method", "org.freedesktop.FileManager1.ShowItems",
               "['" + fileUri(file) + "']", ""},
              folderInstead, file))
        return true;
    // Reached only when gdbus itself could not be started.
    return start({"xdg-open", file.parent_path().string()});
}

bool shareOnDesktop(const std::filesystem::path& file) {
    return start({"xdg-email", "--attach", std::filesystem::absolute(file).string()});
}

}  // namespace pelnor
