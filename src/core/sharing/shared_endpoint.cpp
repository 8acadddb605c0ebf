/*
 * Serves the "/shared" routes to paired phones: the shared list as JSON with a long poll on its
 * version, short-lived download links, and each item as a text attachment or a file with byte
 * ranges and validators. A request is admitted by the phone's key field, or, for reading a single
 * item, by a link token from ShareLinks that is still held by a phone in the paired list. make
 * hooks the item list's change callback so that every waiting long poll wakes. File downloads
 * answered with GET and not as images get a DownloadRow, which the file sender's progress callback
 * drives until the row is marked done or failed and later removed.
 */
#include "sharing/shared_endpoint.hpp"

#include "files/path_text.hpp"
#include "http/attachment.hpp"
#include "http/byte_range.hpp"
#include "http/query.hpp"
#include "http/router.hpp"
#include "net/sha256.hpp"
#include "pairing/pair_endpoint.hpp"
#include "texts.hpp"
#include "upload/format_file_size.hpp"
#include "upload/transfer_meter.hpp"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <chrono>
#include <filesystem>

namespace pelnor {
namespace {

using nlohmann::json;

constexpr std::string_view prefix = "/shared";

// Seconds since the Unix epoch of a modification time kept on the file
// clock, whose epoch is the library's own (2174 with GCC's).
std::int64_t calendarSeconds(std::int64_t fileClockNs) {
    using namespace std::chrono;
    // The nanosecond count becomes a file_clock time point, and file_clock::to_sys moves it onto
    // the system clock, whose epoch is the Unix one.
    const std::filesystem::file_time_type stamp(
        duration_cast<std::filesystem::file_time_type::duration>(nanoseconds(fileClockNs)));
    return duration_cast<seconds>(file_clock::to_sys(stamp).time_since_epoch()).count();
}

// Every answer here carries no-store, so neither the list, the links nor the items stay in a
// browser cache.
Response plain(http::status status, std::string_view text) {
    Response answer{status, std::string(text), "text/plain; charset=utf-8"};
    answer.headers = {{"Cache-Control", "no-store"}};
    return answer;
}

Response jsonAnswer(const json& body) {
    // Invalid UTF-8 in names or texts is replaced rather than making dump throw.
    Response answer{http::status::ok, body.dump(-1, ' ', false, json::error_handler_t::replace), "application/json"};
    answer.headers = {{"Cache-Control", "no-store"}};
    return answer;
}

json itemJson(const SharedItem& item) {
    json row = {{"id", item.id},
                {"kind", item.kind == SharedItem::Kind::Text ? "text" : "file"},
                {"name", item.name},
                {"size", item.size},
                {"unavailable", item.unavailable}};
    // Only text items carry their content in the list; files give only name and size.
    if (item.kind == SharedItem::Kind::Text) row["text"] = item.text;
    return row;
}

// Item ids are exactly 32 lowercase hex digits; anything else is turned away before any lookup.
bool isItemId(std::string_view id) {
    return id.size() == 32 &&
           std::ranges::all_of(id, [](char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'); });
}

std::string hex(std::uint64_t value) {
    // 16 hex digits for the largest 64-bit value plus the terminator; 4096 gives "1000".
    char text[17];
    std::snprintf(text, sizeof text, "%llx", static_cast<unsigned long long>(value));
    return text;
}

// A download's row in the transfer panel, from its answer to its end; gone
// a moment after.
class DownloadRow {
public:
    // The meter measures only the bytes of this answer (length), starting now; the row appears at
    // once with its starting percentage.
    DownloadRow(const Context& context, TransferRow row, std::uint64_t size, std::uint64_t first, std::uint64_t length)
        : m_context(context),
          m_row(std::move(row)),
          m_size(size),
          m_first(first),
          m_length(length),
          m_meter(context.clock.nowMicros(), static_cast<std::int64_t>(length),
                  context.config.progressInterval.count()) {
        // A resumed download starts where its range begins: size 1000 from byte 400 shows 40%.
        m_row.progress = percent(0);
        m_context.update({.transfer = m_row});
    }

    void told(std::uint64_t sent, bool ended) {
        if (ended) return end(sent);
        // The meter gives a sample only once per progressInterval, which keeps state updates from
        // flooding the window.
        const auto sample = m_meter.sample(static_cast<std::int64_t>(sent), m_context.clock.nowMicros());
        if (!sample) return;
        m_row.progress = percent(sent);
        m_row.speed = formatFileSize(sample->speed) + std::string(texts::perSecond);
        m_row.maxSpeed = formatFileSize(sample->peakSpeed) + std::string(texts::perSecond);
        m_context.update({.transfer = m_row});
    }

private:
    double percent(std::uint64_t sent) const {
        // An empty file is complete at once, which also avoids dividing by zero; otherwise 400 +
        // 100 sent of 1000 gives 50%.
        return m_size == 0 ? 100.0 : static_cast<double>(m_first + sent) * 100.0 / static_cast<double>(m_size);
    }

    void end(std::uint64_t sent) {
        m_row.progress = percent(sent);
        // Done only when every requested byte went out; a connection cut short ends as Failed.
        m_row.stage = sent == m_length ? TransferRow::Stage::Done : TransferRow::Stage::Failed;
        m_context.update({.transfer = m_row});
        // The handler owns the timer through its shared_ptr and copies the id, so the removal
        // happens even if this row is gone by then; a cancelled wait removes nothing.
        auto timer = std::make_shared<net::steady_timer>(m_context.executor, m_context.config.transferResetDelay);
        timer->async_wait([timer, &context = m_context, id = m_row.id](const beast::error_code& ec) {
            if (!ec) context.update({.removedTransfer = id});
        });
    }

    const Context& m_context;
    TransferRow m_row;
    std::uint64_t m_size;
    std::uint64_t m_first;
    std::uint64_t m_length;
    TransferMeter m_meter;
};

// Ends a long poll's wait when its peer closes the connection (or sends
// more), unless the poll has settled first.
struct PollEnd {
    bool settled = false;
    bool peerMoved = false;
};
// The socket turns readable when the peer closes or sends more; unless the poll has settled, the
// flag is set and the timer cancelled so waitForChange stops.
awaitable<void> endWhenPeerMoves(tcp::socket& socket, std::shared_ptr<PollEnd> end, net::steady_timer& timer) {
    co_await socket.async_wait(tcp::socket::wait_read, net::as_tuple(net::use_awaitable));
    if (end->settled) co_return;
    end->peerMoved = true;
    timer.cancel();
}

}  // namespace

std::shared_ptr<SharedEndpoint> SharedEndpoint::make(const Context& context, SharedItems& items, PairedPhones& phones) {
    auto endpoint = std::make_shared<SharedEndpoint>(context, items, phones);
    // A weak pointer keeps the callback from holding the endpoint alive; each list change cancels
    // every waiting poll's timer.
    items.onListChange([weak = std::weak_ptr<SharedEndpoint>(endpoint)] {
        if (const auto me = weak.lock())
            for (net::steady_timer* timer : me->m_waiting) timer->cancel();
    });
    return endpoint;
}

SharedEndpoint::SharedEndpoint(const Context& context, SharedItems& items, PairedPhones& phones)
    : m_context(context), m_items(items), m_phones(phones), m_links(context.clock) {}

// Both a paired sender and the key field are needed; the phone is identified by the SHA-256 hex of
// that key.
std::optional<SharedEndpoint::Phone> SharedEndpoint::byKey(const Exchange& exchange) const {
    const Sender sender = exchange.sender();
    const auto key = exchange.field(keyField);
    if (!sender.paired() || !key) return std::nullopt;
    return Phone{sha256Hex(*key), *sender.pairedName};
}

std::optional<SharedEndpoint::Phone> SharedEndpoint::byLink(const Exchange& exchange, std::string_view id) {
    // The token comes from the "t" query parameter, as the URL made by link carries it.
    const auto token = queryValue(exchange.header().target(), "t");
    if (!token) return std::nullopt;
    auto keyHash = m_links.holder(*token, id);
    if (!keyHash) return std::nullopt;
    // A phone forgotten since loses its links too.
    for (PairedPhone& phone : m_phones.list()) {
        if (phone.keyHash == *keyHash) return Phone{std::move(phone.keyHash), std::move(phone.name)};
    }
    return std::nullopt;
}

awaitable<Response> SharedEndpoint::serve(Exchange& exchange) {
    const std::string_view path = exchange.path();
    // The separator check keeps paths such as "/sharedx" from matching the prefix.
    if (!path.starts_with(prefix) || (path.size() > prefix.size() && path[prefix.size()] != '/'))
        co_return Response::notFound();
    const std::string method = routingMethod(exchange.method());
    const bool read = method == "GET" || method == "HEAD";

    // "/shared", "/shared/<id>" or "/shared/<id>/link".
    std::string_view rest = path.substr(prefix.size());
    // "/shared/abc/link" gives rest "abc/link", id "abc" and after "/link"; "/shared" leaves all
    // three empty.
    if (!rest.empty()) rest.remove_prefix(1);
    const std::string_view id = rest.substr(0, rest.find('/'));
    const std::string_view after = rest.substr(id.size());

    auto phone = byKey(exchange);
    // A link token only admits a GET or HEAD of a single item, never the list or a new link.
    if (!phone && read && !rest.empty() && after.empty()) phone = byLink(exchange, id);
    if (!phone) co_return plain(http::status::forbidden, texts::sharedForPairedOnly);

    if (rest.empty() && read) co_return co_await list(exchange);
    if (!isItemId(id)) co_return Response::notFound();
    if (after.empty() && read) co_return item(exchange, *phone, id);
    if (after == "/link" && method == "POST") co_return link(*phone, id);
    co_return Response::notFound();
}

awaitable<Response> SharedEndpoint::list(Exchange& exchange) {
    // The list is looked at again first, so it reflects the disk as it is now.
    m_items.recheck();
    const auto after = queryValue(exchange.header().target(), "after");
    // A client that names the current version already has this list and waits for a change; any
    // other or no version is answered at once.
    if (after && *after == std::to_string(m_items.version())) {
        // Beyond maxWaiting polls, a 503 asks the client to retry in 5 seconds.
        if (m_waiting.size() >= maxWaiting) {
            Response busy = plain(http::status::service_unavailable, texts::sharedListBusy);
            busy.headers.emplace_back("Retry-After", "5");
            co_return busy;
        }
        co_await waitForChange(exchange, m_items.version());
    }
    json items = json::array();
    for (const SharedItem& item : m_items.list()) items.push_back(itemJson(item));
    // After a wait that ran out, the unchanged list is sent anyway.
    co_return jsonAnswer({{"version", std::to_string(m_items.version())}, {"items", std::move(items)}});
}

awaitable<void> SharedEndpoint::waitForChange(Exchange& exchange, std::uint64_t seen) {
    net::steady_timer timer(m_context.executor, listWait);
    tcp::socket& socket = exchange.stream().socket();
    auto end = std::make_shared<PollEnd>();
    net::co_spawn(m_context.executor, endWhenPeerMoves(socket, end, timer), net::detached);
    // Registered so the list-change callback in make can cancel this timer.
    m_waiting.push_back(&timer);
    for (;;) {
        beast::error_code ec;
        {
            // Waiting like an idle connection: one may be closed to make room.
            const Connection::Waiting waiting{exchange.connection(), socket};
            std::tie(ec) = co_await timer.async_wait(net::as_tuple(net::use_awaitable));
        }
        // Time is up, the list changed, or the peer closed or sent more.
        if (!ec || m_items.version() != seen || end->peerMoved) break;
    }
    // Unregistered before the local timer is destroyed, so the change callback never touches it.
    std::erase(m_waiting, &timer);
    // settled is set before the socket's wait is cancelled, so the watcher, waking with an error,
    // returns without touching the destroyed timer.
    end->settled = true;
    beast::error_code ignored;
    socket.cancel(ignored);
}

Response SharedEndpoint::link(const Phone& phone, std::string_view id) {
    // An unknown id gives 404; an item still shared but gone from disk gives 410.
    if (!m_items.find(id)) return plain(http::status::not_found, texts::sharedUnknown);
    if (!m_items.available(id)) return plain(http::status::gone, texts::sharedGone);
    const std::string token = m_links.issue(std::string(id), phone.keyHash);
    // The URL is relative to this host, with the token as "t".
    return jsonAnswer({{"url", std::string(prefix) + "/" + std::string(id) + "?t=" + token}});
}

Response SharedEndpoint::item(Exchange& exchange, const Phone& phone, std::string_view id) {
    if (!m_items.find(id)) return plain(http::status::not_found, texts::sharedUnknown);
    const SharedItem* item = m_items.available(id);
    if (!item) return plain(http::status::gone, texts::sharedGone);
    if (item->kind == SharedItem::Kind::File) return file(exchange, phone, *item);
    Response text{http::status::ok, item->text, "text/plain; charset=utf-8"};
    text.headers = {{"Content-Disposition", attachmentDisposition(item->name + ".txt")},
                    {"X-Content-Type-Options", "nosniff"},
                    {"Cache-Control", "no-store"}};
    // HEAD requests do not count as fetches.
    if (routingMethod(exchange.method()) == "GET") m_items.countFetch(id);
    return text;
}

Response SharedEndpoint::file(Exchange& exchange, const Phone& phone, const SharedItem& item) {
    auto opened = std::make_shared<beast::file>();
    beast::error_code ec;
    opened->open(item.path.c_str(), beast::file_mode::scan, ec);
    // Replaced between the look and the opening: not what was shared.
    if (!ec && opened->size(ec) != item.size) ec = beast::errc::make_error_code(beast::errc::file_exists);
    if (ec) return plain(http::status::gone, texts::sharedGone);

    // The ETag joins size, modification time (both in hex) and the id's first 8 characters: a
    // 4096-byte file starts "\"1000-".
    const std::string etag = "\"" + hex(item.size) + "-" + hex(static_cast<std::uint64_t>(item.modifiedNs)) + "-" +
                             item.id.substr(0, 8) + "\"";
    const std::string lastModified = httpDate(calendarSeconds(item.modifiedNs));
    auto rangeField = exchange.field("range");
    // When If-Range does not match the current validators, the Range is dropped and the whole file
    // is sent.
    if (!ifRangeHolds(exchange.field("if-range"), etag, lastModified)) rangeField.reset();
    const RangeAnswer range = answerRange(rangeField, item.size);

    Response answer{http::status::ok, {}, "application/octet-stream"};
    answer.headers = {{"Content-Disposition", attachmentDisposition(item.name)},
                      {"Accept-Ranges", "bytes"},
                      {"ETag", etag},
                      {"Last-Modified", lastModified},
                      {"X-Content-Type-Options", "nosniff"},
                      {"Cache-Control", "no-store"}};
    if (range.kind == RangeAnswer::Kind::Unsatisfiable) {
        answer.status = http::status::range_not_satisfiable;
        answer.contentType = "text/plain; charset=utf-8";
        answer.body = std::string(texts::rangeNotSatisfiable);
        answer.headers.emplace_back("Content-Range", contentRange(range, item.size));
        return answer;
    }
    // Without a satisfiable range, the whole file from byte 0 is sent.
    const ByteRange part = range.kind == RangeAnswer::Kind::Partial ? range.range : ByteRange{0, item.size};
    if (range.kind == RangeAnswer::Kind::Partial) {
        answer.status = http::status::partial_content;
        answer.headers.emplace_back("Content-Range", contentRange(range, item.size));
    }
    answer.fileRange = FileRange{.file = std::move(opened), .offset = part.first, .length = part.length};

    // HEAD requests and image loads such as previews are answered without a row or a fetch count.
    const bool shown = beast::iequals(exchange.field("sec-fetch-dest").value_or(""), "image");
    if (routingMethod(exchange.method()) != "GET" || shown) return answer;
    // Only a download from byte 0 counts, so resumed parts do not count the same download again.
    if (part.first == 0) m_items.countFetch(item.id);
    auto row = std::make_shared<DownloadRow>(m_context,
                                             TransferRow{.id = nextTransferId(),
                                                         .fileName = item.name,
                                                         .sender = phone.name,
                                                         .speed = formatFileSize(0) + std::string(texts::perSecond),
                                                         .direction = TransferRow::Direction::Sending},
                                             item.size, part.first, part.length);
    // The callback owns the row, which lives as long as the file sender keeps this callback.
    answer.fileRange->progress = [row](std::uint64_t sent, bool ended) { row->told(sent, ended); };
    return answer;
}

}  // namespace pelnor
