#pragma once
// While a handler waits for the user (a dialog) with nothing to read, the
// peer may give up. Core-internal: includes Asio.

#include "net/beast.hpp"

#include <functional>
#include <memory>

namespace pelnor {

// Runs `gone` when the peer closes its end of `socket` before `settled` is
// set. Ends without a word when `settled` is set first, when the socket's
// waits are cancelled (set `settled`, then cancel them), or when the peer
// sends more: bytes that wait to be read hide a close behind them, so a
// peer whose body is on its way is not watched.
awaitable<void> whenPeerGone(tcp::socket& socket, std::shared_ptr<bool> settled, std::function<void()> gone);

}  // namespace pelnor
