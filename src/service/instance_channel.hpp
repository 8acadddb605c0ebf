#pragma once
// The running Pelnor's channel for later launches of the same user, beside
// the instance lock (instance_lock.hpp): a Unix domain socket in the lock's
// private folder on Linux (the socket 0600, the folder 0700), a named pipe
// that only this user may open on Windows. The window and the headless
// service listen on the same channel and answer the same requests, so a
// launch of either program reaches whichever runs.
//
// A request is one line; the answer is one line, then the channel closes:
//   "show"        "yes" when a window came forward, "no" from a headless run
//   "login-link"  a fresh login link to the desktop page, an empty line when
//                 there is none
// The channel is Qt-free; the window uses it too.

#include "log.hpp"

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace pelnor {

namespace channelRequests {
inline constexpr std::string_view show = "show";
inline constexpr std::string_view loginLink = "login-link";
}  // namespace channelRequests

// How the running instance answers; each is called on the channel's own
// thread, one request at a time.
struct ChannelAnswers {
    // Brings the window forward; empty for a run without a window.
    std::function<void()> show;
    // A fresh login link, nullopt when none can be made (it may wait briefly).
    std::function<std::optional<std::string>()> loginLink;
};

// The listening side: only the holder of the instance lock makes one.
class InstanceChannel {
public:
    // Listens beside the lock in `directory` (a socket left by a crashed run
    // is replaced) on a thread of its own; a failure to listen is logged.
    InstanceChannel(const std::filesystem::path& directory, ChannelAnswers answers, const Log& log);
    // Stops listening; waits for a request being answered.
    ~InstanceChannel();
    InstanceChannel(const InstanceChannel&) = delete;
    InstanceChannel& operator=(const InstanceChannel&) = delete;

    bool listening() const;

private:
    struct Impl;
    std::unique_ptr<Impl> m;
};

// Sends `request` to the instance listening beside `directory` and returns
// its answer line (without the line end). Nullopt when none listens, after
// trying for a few seconds (an instance that holds the lock may be about to
// listen), or when none answers within a few seconds more.
std::optional<std::string> askRunningInstance(const std::filesystem::path& directory, std::string_view request);

}  // namespace pelnor
