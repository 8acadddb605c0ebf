/*
 * Serves and reaches the instance channel as a Unix domain stream socket named instance.socket in
 * the given folder. The listener's constructor must go in order: remove a leftover socket file,
 * open, mark close-on-exec, bind, narrow the socket to 0600, then listen. accept yields each peer
 * through the coroutine, and connectChannel connects at once, throwing when nothing listens.
 */
#include "instance_channel_transport.hpp"

#include <fcntl.h>
#include <sys/stat.h>

namespace pelnor {
namespace {

using local = net::local::stream_protocol;

local::endpoint endpointIn(const std::filesystem::path& directory) {
    return local::endpoint((directory / "instance.socket").string());
}

}  // namespace

struct ChannelListener::State {
    local::acceptor acceptor;
};

ChannelListener::ChannelListener(const net::any_io_executor& executor, const std::filesystem::path& directory)
    : m(std::make_unique<State>(State{local::acceptor(executor)})) {
    const local::endpoint endpoint = endpointIn(directory);
    std::error_code ignored;
    // Binding fails while the path exists, so a stale file goes first; a missing file is the usual
    // case, hence the ignored error.
    std::filesystem::remove(endpoint.path(), ignored);  // left by a run that crashed
    m->acceptor.open();
    ::fcntl(m->acceptor.native_handle(), F_SETFD, FD_CLOEXEC);  // a restart's new image listens anew
    m->acceptor.bind(endpoint);
    // The folder is the user's alone already; the socket says so too.
    if (::chmod(endpoint.path().c_str(), 0600) != 0)
        throw std::system_error(errno, std::system_category(), "chmod " + endpoint.path());
    m->acceptor.listen();
}

ChannelListener::~ChannelListener() = default;

awaitable<ChannelStream> ChannelListener::accept() { co_return co_await m->acceptor.async_accept(net::use_awaitable); }

ChannelStream connectChannel(const net::any_io_executor& executor, const std::filesystem::path& directory) {
    ChannelStream stream(executor);
    stream.connect(endpointIn(directory));
    return stream;
}

}  // namespace pelnor
