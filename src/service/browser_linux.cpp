#include "browser.hpp"

#include <spawn.h>
#include <sys/wait.h>

#include <thread>

extern char** environ;

namespace pelnor {

bool openInBrowser(const std::string& url) {
    char program[] = "xdg-open";
    char* const arguments[] = {program, const_cast<char*>(url.c_str()), nullptr};
    // The browser it may start keeps none of this process's descriptors
    // (the listeners above all).
    posix_spawn_file_actions_t actions;
    ::posix_spawn_file_actions_init(&actions);
    ::posix_spawn_file_actions_addclosefrom_np(&actions, 3);
    pid_t child = 0;
    const int failure = ::posix_spawnp(&child, program, &actions, nullptr, arguments, environ);
    ::posix_spawn_file_actions_destroy(&actions);
    if (failure != 0) return false;
    // xdg-open may stay until the browser ends: reaped on the side.
    std::thread([child] { ::waitpid(child, nullptr, 0); }).detach();
    return true;
}

}  // namespace pelnor
