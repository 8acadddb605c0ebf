/*
 * Picks the per-user folder for the lock and channel and takes the single-instance lock there with
 * flock. The winner writes its process id into the lock file, and a later launch reads it back for
 * its message. The descriptor stays open for the object's life, because the lock lasts only while
 * it is open.
 */
#include "instance_lock.hpp"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>
#include <cstdlib>
#include <system_error>

namespace pelnor {
std::filesystem::path instanceDirectory() {
    std::filesystem::path directory;
    if (const char* runtime = std::getenv("XDG_RUNTIME_DIR"); runtime && *runtime) {
        directory = std::filesystem::path(runtime) / "pelnor";
    } else if (const char* home = std::getenv("HOME"); home && *home) {
        directory = std::filesystem::path(home) / ".cache" / "pelnor";
    } else {
        // Without either variable, the user id in the name keeps users' folders apart in the
        // shared temporary folder.
        directory = std::filesystem::temp_directory_path() / ("pelnor-" + std::to_string(::getuid()));
    }
    std::error_code ignored;
    std::filesystem::create_directories(directory, ignored);
    // The channel beside the lock hands out login links: this user's alone.
    std::filesystem::permissions(directory, std::filesystem::perms::owner_all, ignored);
    return directory;
}

InstanceLock::InstanceLock(const std::filesystem::path& directory) {
    const int fd = ::open((directory / "instance.lock").c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (fd < 0) {
        m_acquired = true;  // no place for a lock: run rather than refuse
        return;
    }
    m_handle = fd;
    if (::flock(fd, LOCK_EX | LOCK_NB) == 0) {
        m_acquired = true;
        const std::string pid = std::to_string(::getpid()) + "\n";
        // Emptying first keeps no tail of a longer earlier id behind the new one.
        if (::ftruncate(fd, 0) == 0) (void)::pwrite(fd, pid.data(), pid.size(), 0);
        return;
    }
    char text[32] = {};
    // At most 31 bytes are read, so the text stays zero-terminated; unreadable text leaves 0.
    if (::pread(fd, text, sizeof text - 1, 0) > 0) m_holder = std::atol(text);
}

InstanceLock::~InstanceLock() {
    if (m_handle >= 0) ::close(static_cast<int>(m_handle));
}

}  // namespace pelnor
