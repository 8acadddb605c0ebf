#pragma once
// One request on its way through the route table. The session has read only
// the header; each handler chooses how to read the body: whole and bounded
// (readBody), piece by piece into its own buffer (readSome), or not at all.
// The WebSocket endpoint takes the connection over instead.

#include "config.hpp"
#include "http/connection.hpp"
#include "log.hpp"
#include "memory_budget.hpp"
#include "net/beast.hpp"
#include "sender.hpp"

#include <cstddef>
#include <memory>
#include <optional>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>

namespace pelnor {

// Header lookup without regard to case; a header sent several times reads
// as its values joined by ",". Empty when absent.
std::optional<std::string> headerField(const http::request_header<>& header, std::string_view name);

// A body larger than its handler accepts.
class BodyTooLarge : public std::runtime_error {
public:
    explicit BodyTooLarge(std::size_t limit);
};

// A body whose framing cannot be read (a damaged chunk, trailer fields
// beyond the header's limit). The service answers `status` (400 or 431)
// and closes the connection; nothing of the body is trusted.
class MalformedRequest : public std::runtime_error {
public:
    MalformedRequest(http::status status, std::string_view text);
    http::status status;
};

// What a failed read of a request says about the request, when it is the
// peer's fault rather than a connection that went: 431 for a header block
// or trailer beyond the limit, 400 for anything else that cannot be read.
std::optional<MalformedRequest> malformation(const beast::error_code& ec);

// A body that would take the service past the memory all requests share.
// The service answers 503 and closes the connection; other requests go on.
class OverMemoryBudget : public std::runtime_error {
public:
    OverMemoryBudget();
};

// What every request of the service shares: the service's limits, the
// memory that bodies read whole share, and the log of what went wrong.
struct HttpContext {
    const ServiceConfig& config;
    MemoryBudget& bodyBudget;
    const Log& log;
};

class RateWatchdog;

class Exchange {
public:
    using HeaderParser = http::request_parser<http::empty_body>;

    Exchange(HttpContext context, Connection& connection, beast::tcp_stream& stream, beast::flat_buffer& buffer,
             HeaderParser& parser);
    ~Exchange();
    Exchange(const Exchange&) = delete;
    Exchange& operator=(const Exchange&) = delete;

    const http::request_header<>& header() const { return m_header; }
    std::string_view method() const { return m_header.method_string(); }  // as sent
    std::string_view path() const;                                        // target without the query (see routingPath)
    unsigned version() const { return m_header.version(); }
    // The peer's IP address as text; empty when the connection no longer knows it.
    std::string peerAddress() const;

    // Who sent the request: its address, and the paired phone it is once
    // the sender check has recognized its key (recognize).
    Sender sender() const { return {peerAddress(), m_pairedName}; }
    void recognize(std::string pairedName) { m_pairedName = std::move(pairedName); }

    // See headerField.
    std::optional<std::string> field(std::string_view name) const { return headerField(m_header, name); }

    // The whole body, at most `limit` bytes (BodyTooLarge beyond). Memory
    // grows with the bytes that arrive, never ahead to an announced length,
    // and is charged to the service's body budget, and to the peer address's
    // part of it, until the exchange ends (OverMemoryBudget when either is
    // spent).
    awaitable<std::string> readBody(std::size_t limit);

    // The next piece of the body copied into `into`; 0 once the body has
    // ended. Throws when the peer drops the connection, goes silent, or
    // sends too slowly (ServiceConfig::minBodyRate); MalformedRequest when
    // the chunked framing is damaged or its trailer goes beyond the header's
    // limit (trailer fields are read and dropped).
    awaitable<std::size_t> readSome(std::span<char> into);

    // Declared body length, when the request has one.
    std::optional<std::uint64_t> contentLength() const { return m_contentLength; }

    // Whether the request's body has been read to its end (an empty body has).
    bool bodyComplete() const;
    // Leaves the body unread whatever its framing claims, even none: the
    // connection closes after the answer, and nothing more is read from it.
    void abandonBody() { m_bodyAbandoned = true; }
    // Whether the connection can carry another request after this one.
    bool keepAlive() const { return m_keepAlive && bodyComplete(); }

    // The WebSocket endpoint: the connection leaves the HTTP session, which
    // then writes nothing more on it.
    Connection& connection() { return m_connection; }
    beast::tcp_stream& stream() { return m_stream; }
    beast::flat_buffer& buffer() { return m_buffer; }
    HeaderParser& headerParser() { return m_parser; }
    void takeOver() { m_takenOver = true; }
    bool takenOver() const { return m_takenOver; }

private:
    void startBody();
    // readSome once the body has begun, one reader per framing.
    awaitable<void> continueIfAsked();
    awaitable<std::size_t> readChunked(std::span<char> into);
    awaitable<std::size_t> readDelimited(std::span<char> into);
    // Straight from the socket, woken by the low-water mark (LowWater).
    awaitable<std::size_t> readSocket(std::span<char> into);
    // A read that ended in `ec`: a timeout when the watchdog ended it,
    // MalformedRequest when the peer's framing is at fault.
    [[noreturn]] void readFailed(beast::error_code ec) const;
    void noteActivity(std::size_t bytes);

    const ServiceConfig& m_config;
    Connection& m_connection;
    MemoryBudget::Share m_held;  // of the body read whole
    beast::tcp_stream& m_stream;
    beast::flat_buffer& m_buffer;
    HeaderParser& m_parser;
    http::request_header<> m_header;  // a copy: the parser may move into a body parser
    bool m_keepAlive;
    std::optional<std::uint64_t> m_contentLength;
    std::uint64_t m_remaining = 0;  // of a length-delimited body
    bool m_bodyStarted = false;
    bool m_takenOver = false;
    bool m_bodyAbandoned = false;
    std::optional<std::string> m_pairedName;
    class ChunkedBodyParser;
    std::unique_ptr<ChunkedBodyParser> m_chunked;

    std::shared_ptr<RateWatchdog> m_watchdog;  // of the body, once it is read
    struct LowWater;
    std::shared_ptr<LowWater> m_lowWater;
};

}  // namespace pelnor
