#pragma once
// The channel's platform part (instance_channel_linux.cpp and
// instance_channel_windows.cpp): where it lives, how one listens and how one
// connects. Internal to instance_channel.cpp.

#include "net/beast.hpp"

#include <filesystem>
#include <memory>

namespace pelnor {

#ifdef _WIN32
using ChannelStream = net::windows::stream_handle;
#else
using ChannelStream = net::local::stream_protocol::socket;
#endif

class ChannelListener {
public:
    // Throws std::system_error when it cannot listen.
    ChannelListener(const net::any_io_executor& executor, const std::filesystem::path& directory);
    ~ChannelListener();
    ChannelListener(const ChannelListener&) = delete;
    ChannelListener& operator=(const ChannelListener&) = delete;

    // The next peer.
    awaitable<ChannelStream> accept();

private:
    struct State;
    std::unique_ptr<State> m;
};

// A stream to the listener beside `directory`; throws std::system_error when
// none listens there (or, on Windows, when another user's pipe has its name).
ChannelStream connectChannel(const net::any_io_executor& executor, const std::filesystem::path& directory);

}  // namespace pelnor
