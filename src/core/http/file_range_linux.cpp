/*
 * Sends a file range through sendfile on a non-blocking socket, looping until `sent` reaches the
 * range's length. Each piece sent feeds the rate watchdog, the connection's progress and the
 * range's progress callback. A full socket is awaited for writability instead of blocking the
 * loop.
 */
#include "http/file_range.hpp"

#include "http/rate_watchdog.hpp"

#include <sys/sendfile.h>
#include <cerrno>
#include <stdexcept>

namespace pelnor {
namespace {

// One call asks for at most 64 MiB; a longer range takes several passes of the loop.
constexpr std::uint64_t mostPerCall = 64 * 1024 * 1024;  // what one sendfile may take on
constexpr std::uint64_t yieldEvery = 16 * 1024 * 1024;   // a fast reader lets other connections in between

}  // namespace

awaitable<void> sendFileRange(tcp::socket& socket, Connection& connection, const ServiceConfig& config,
                              const FileRange& range, std::uint64_t& sent) {
    const WatchedScope watchdog(socket, config);
    socket.native_non_blocking(true);
    const int file = range.file->native_handle();
    std::uint64_t sinceYield = 0;
    while (sent < range.length) {
        // sendfile moves only its local copy of the offset, so it is rebuilt on each pass; e.g.
        // offset 1000 with 300 already sent starts at 1300.
        auto offset = static_cast<off_t>(range.offset + sent);
        const ssize_t n = ::sendfile(socket.native_handle(), file, &offset, std::min(range.length - sent, mostPerCall));
        if (n > 0) {
            sent += static_cast<std::uint64_t>(n);
            watchdog->note(static_cast<std::uint64_t>(n));
            connection.progressed();
            if (range.progress) range.progress(sent, false);
            // After 16 MiB sent without the socket filling up, posting to the executor lets other
            // coroutines run before the next call.
            if ((sinceYield += static_cast<std::uint64_t>(n)) >= yieldEvery) {
                sinceYield = 0;
                co_await net::post(socket.get_executor(), net::use_awaitable);
            }
            continue;
        }
        // Zero bytes while some of the range is still owed means the file is now shorter than the
        // range.
        if (n == 0) throw std::runtime_error("The file ended before the answer did");
        if (errno == EINTR) continue;
        if (errno != EAGAIN && errno != EWOULDBLOCK)
            throw beast::system_error(beast::error_code(errno, beast::system_category()));
        beast::error_code ec;
        {
            const Connection::Waiting waiting{connection, socket};
            std::tie(ec) = co_await socket.async_wait(tcp::socket::wait_write, net::as_tuple(net::use_awaitable));
        }
        // When the watchdog expired, it cancelled the wait itself, so a timeout is reported
        // instead of the cancellation.
        if (ec) throw beast::system_error(watchdog->expired() ? beast::error::timeout : ec);
        sinceYield = 0;
    }
}

}  // namespace pelnor
