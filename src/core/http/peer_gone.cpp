#include "http/peer_gone.hpp"

namespace pelnor {

awaitable<void> whenPeerGone(tcp::socket& socket, std::shared_ptr<bool> settled, std::function<void()> gone) {
    auto [ec] = co_await socket.async_wait(tcp::socket::wait_read, net::as_tuple(net::use_awaitable));
    if (*settled || ec == net::error::operation_aborted) co_return;
    // Readable with nothing to read: the peer closed its end.
    beast::error_code availableError;
    if (!ec && socket.available(availableError) > 0 && !availableError) co_return;
    gone();
}

}  // namespace pelnor
