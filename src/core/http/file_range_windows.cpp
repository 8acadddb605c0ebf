/*
 * Sends a file range by seeking once to its offset, then reading blocks of at most 256 KiB and
 * writing each with async_write_some until all of it is out. Every written piece updates `sent`,
 * the watchdog, the connection and the progress callback.
 */
#include "http/file_range.hpp"

#include "http/rate_watchdog.hpp"

#include <stdexcept>
#include <vector>

namespace pelnor {
namespace {

constexpr std::uint64_t blockSize = 256 * 1024;  // read, then written, at a time

}  // namespace

awaitable<void> sendFileRange(tcp::socket& socket, Connection& connection, const ServiceConfig& config,
                              const FileRange& range, std::uint64_t& sent) {
    const WatchedScope watchdog(socket, config);
    // The block is no larger than the range, so a 10 KB range allocates only 10 KB.
    std::vector<char> block(static_cast<std::size_t>(std::min(range.length, blockSize)));
    beast::error_code ec;
    range.file->seek(range.offset, ec);
    if (ec) throw beast::system_error(ec);
    while (sent < range.length) {
        const auto want = static_cast<std::size_t>(std::min<std::uint64_t>(range.length - sent, block.size()));
        const std::size_t n = range.file->read(block.data(), want, ec);
        if (ec) throw beast::system_error(ec);
        // A read of zero bytes before the range is done means the file has been shortened.
        if (n == 0) throw std::runtime_error("The file ended before the answer did");
        // Piece by piece, so that a slow reader's progress shows.
        for (std::size_t written = 0; written < n;) {
            std::size_t piece = 0;
            {
                const Connection::Waiting waiting{connection, socket};
                // A partial write leaves the rest of the block for the next pass of the inner
                // loop.
                std::tie(ec, piece) = co_await socket.async_write_some(net::buffer(block.data() + written, n - written),
                                                                       net::as_tuple(net::use_awaitable));
            }
            // An expired watchdog cancelled the write itself, so a timeout is reported rather than
            // the cancellation.
            if (ec) throw beast::system_error(watchdog->expired() ? beast::error::timeout : ec);
            written += piece;
            sent += piece;
            watchdog->note(piece);
            connection.progressed();
            if (range.progress) range.progress(sent, false);
        }
    }
}

}  // namespace pelnor
