#pragma once
// One Pelnor per user. The first instance holds a lock on a file in the
// user's runtime directory and writes its process id there; a later launch
// finds the lock held and says that Pelnor runs (the window also asks the
// running one to come forward). The lock goes with its process, so a crash
// never blocks the next start.

#include <cstdint>
#include <filesystem>
#include <string>

namespace pelnor {

// Where the lock and the channel (instance_channel.hpp) live, created when
// missing: $XDG_RUNTIME_DIR/pelnor, else ~/.cache/pelnor on Linux (mode
// 0700); %LOCALAPPDATA%\Pelnor on Windows (the history beside them).
std::filesystem::path instanceDirectory();

class InstanceLock {
public:
    explicit InstanceLock(const std::filesystem::path& directory);
    ~InstanceLock();
    InstanceLock(const InstanceLock&) = delete;
    InstanceLock& operator=(const InstanceLock&) = delete;

    // Whether this process is the one instance (also when no lock file can
    // be made: Pelnor runs rather than refuses).
    bool acquired() const { return m_acquired; }
    // The running instance's process id when the lock is held elsewhere
    // (0 when it could not be read).
    long holder() const { return m_holder; }

private:
    std::intptr_t m_handle = -1;  // the open lock file: a descriptor, or a Windows handle
    bool m_acquired = false;
    long m_holder = 0;
};

// "Pelnor already runs (process <pid>)".
inline std::string alreadyRunning(long holder) {
    return "Pelnor already runs (process " + std::to_string(holder) + ")";
}

}  // namespace pelnor
