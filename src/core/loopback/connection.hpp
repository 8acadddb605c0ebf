#pragma once
// One loopback WebSocket connection from the desktop to its own "/ws"
// endpoint. This side never closes it; it lives until the other side ends it
// or the process ends. Its events run on the service thread, `end` always
// last and once: a connection that cannot be opened reports an error and
// then its end; one that was open and is closed or lost reports its end.

#include "log.hpp"
#include "net/beast.hpp"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

namespace pelnor {

class LoopbackConnection : public std::enable_shared_from_this<LoopbackConnection> {
public:
    struct Events {
        // The TCP connection is up (before the WebSocket handshake); the local
        // end as "address:port".
        std::function<void(const std::string& localEndpoint)> connected;
        // A message, as text (binary ones in the "[104, 105]" form).
        std::function<void(const std::string& message)> message;
        std::function<void(const std::string& error)> error;
        std::function<void()> end;
    };

    // Starts opening a connection to ws://<address>:<port>/ws on `loop` and
    // returns at once. Messages up to `maxMessage` bytes are taken as the
    // endpoint echoes them; a longer one ends the connection.
    static std::shared_ptr<LoopbackConnection> open(net::io_context::executor_type loop, const Log& log,
                                                    std::size_t maxMessage, std::string address, std::uint16_t port,
                                                    Events events);
    ~LoopbackConnection();

    // Texts waiting to go out hold at most this much (one text alone always
    // may wait).
    static constexpr std::size_t outboxLimit = 8 * 1024 * 1024;

    // One text message. While the connection opens, or earlier ones are on
    // their way, it waits; it is dropped when the connection never opens or
    // has ended, or when the texts waiting would pass outboxLimit (the
    // channel is behind, and those ahead of it raise the notice).
    void send(std::string text);

    const std::string& url() const;

private:
    struct Impl;
    explicit LoopbackConnection(std::unique_ptr<Impl> impl);
    void start();
    void flush();

    std::unique_ptr<Impl> m;
};

}  // namespace pelnor
