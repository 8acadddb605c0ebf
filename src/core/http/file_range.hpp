#pragma once
// A part of an open file as an answer's body, read from the disk as the
// answer goes out, never held whole: on Linux the kernel copies it to the
// socket (sendfile), elsewhere it goes out in large blocks. A long answer is
// bounded by its progress, never by a deadline: a peer that reads nothing
// for a while, or too slowly, loses it (RateWatchdog). While it waits for
// the peer to read, the connection may yield to a new one at a connection
// limit, as a silent reader does. Core-internal: includes Asio.

#include "config.hpp"
#include "http/connection.hpp"
#include "net/beast.hpp"

#include <cstdint>
#include <functional>
#include <memory>

namespace pelnor {

struct FileRange {
    std::shared_ptr<beast::file> file;  // open for reading
    std::uint64_t offset = 0;
    std::uint64_t length = 0;
    // Told on the service loop as the body goes out: the bytes sent so far;
    // then once, `ended` set, when it has ended for whatever reason (all of
    // it went out when `sent` is `length`). Not told for a HEAD request.
    std::function<void(std::uint64_t sent, bool ended)> progress;
};

// Writes the range to `socket`, counting each piece in `sent`. Throws when
// the peer goes, stays silent or reads too slowly, or when the file ends
// before the range does (it was cut meanwhile): the connection must close.
awaitable<void> sendFileRange(tcp::socket& socket, Connection& connection, const ServiceConfig& config,
                              const FileRange& range, std::uint64_t& sent);

}  // namespace pelnor
