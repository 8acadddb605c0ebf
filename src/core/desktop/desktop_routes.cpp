/*
 * Builds the router for the desktop page's listener: a login route that trades a code for a
 * session cookie, and guarded routes for the page itself, its WebSocket event stream, whole texts,
 * pairing QR images, picture thumbnails and POSTed actions. Every route but /login first passes
 * PageAccess::allows on the host, origin, cookie and port. Each event stream pairs a LivePage
 * queue, filled by DesktopPage's broadcasts, with a writer loop and a reader coroutine that only
 * watches for the close.
 */
#include "desktop/desktop_routes.hpp"

#include "desktop/qr_code.hpp"
#include "files/path_text.hpp"
#include "files/picture_header.hpp"
#include "http/query.hpp"
#include "http/upgrade_stream.hpp"
#include "messages/websocket_upgrade.hpp"
#include "net/websocket.hpp"
#include "pairing/pairing.hpp"
#include "texts.hpp"
#include "web/embedded_pages.hpp"
#include "web/page_answer.hpp"

#include <charconv>
#include <deque>
#include <memory>

namespace pelnor {
namespace {

using nlohmann::json;

// The most bytes an action's body may have; a larger one answers 413.
constexpr std::size_t maxActionBody = 64 * 1024;
// What a page that stopped reading may have waiting before it is dropped
// (it reconnects and takes a fresh snapshot).
constexpr std::size_t maxQueuedFrames = 128 * 1024 * 1024;

Response forbidden() { return Response{http::status::forbidden, "Forbidden"}; }

Response jsonAnswer(unsigned status, const json& body) {
    return Response{static_cast<http::status>(status), body.dump(-1, ' ', false, json::error_handler_t::replace),
                    "application/json"};
}

// Only a page with a session, on this listener, from its own origin.
Handler guarded(DesktopPage& page, std::function<std::uint16_t()> port, Handler handler) {
    // The port is asked for on each request, and the handler runs only after the access check
    // passes.
    return [&page, port = std::move(port), handler = std::move(handler)](Exchange& exchange) -> awaitable<Response> {
        if (!page.access().allows(exchange.field("host"), exchange.field("origin"), exchange.field("cookie"), port()))
            co_return forbidden();
        co_return co_await handler(exchange);
    };
}

awaitable<Response> logIn(DesktopPage& page, std::uint16_t port, Exchange& exchange) {
    const auto host = exchange.field("host");
    const auto origin = exchange.field("origin");
    if (!host || !PageAccess::isOwnHost(*host, port) || (origin && *origin != "http://" + *host)) co_return forbidden();
    const auto code = queryValue(exchange.header().target(), "code");
    const auto session = code ? page.access().logIn(*code) : std::nullopt;
    if (!session) co_return forbidden();
    Response moved{http::status::see_other, ""};
    // A 303 to the page with the session cookie; no-store keeps the answer from being cached.
    moved.headers = {{"Location", "/"}, {"Set-Cookie", PageAccess::cookieFor(*session)}, {"Cache-Control", "no-store"}};
    co_return moved;
}

// One page's live connection: frames wait in order for the writer.
class LivePage final : public PageConnection {
public:
    // A timer set to expire at the end of time ends its wait only when cancelled.
    explicit LivePage(const net::any_io_executor& executor) : wake(executor, net::steady_timer::time_point::max()) {}

    void send(std::shared_ptr<const std::string> frame) override {
        if (dropped) return;
        // Bytes are counted before the check, so the frame that crosses the bound is dropped with
        // all after it, and the writer closes the page.
        queuedBytes += frame->size();
        if (queuedBytes > maxQueuedFrames) dropped = true;
        else queue.push_back(std::move(frame));
        // Cancelled even on a drop, so the writer wakes and ends.
        wake.cancel();
    }

    std::deque<std::shared_ptr<const std::string>> queue;
    std::size_t queuedBytes = 0;
    net::steady_timer wake;  // cancelled when there is something to do
    bool dropped = false;    // too far behind: closed
    bool ended = false;      // the page closed or went silent
};

using PageSocket = websocket::stream<UpgradeStream>;

awaitable<void> readUntilClosed(std::shared_ptr<PageSocket> ws, std::shared_ptr<LivePage> live) {
    beast::flat_buffer buffer;
    for (;;) {
        auto [ec, n] = co_await ws->async_read(buffer, net::as_tuple(net::use_awaitable));
        if (ec) break;
        // Reads go on only to see pings and the close; the loop ends on any error, such as the
        // page closing or the idle timeout.
        buffer.consume(buffer.size());  // a page says nothing the service listens to
    }
    // Marks the end and wakes the writer so its loop stops.
    live->ended = true;
    live->wake.cancel();
}

awaitable<Response> serveEvents(DesktopPage& page, const Context& context, Exchange& exchange) {
    if (auto refusal = refuseUpgrade(exchange.header())) co_return *refusal;
    std::string answer =
        std::string(texts::switchingProtocols) + acceptValue(*exchange.field("sec-websocket-key")) + "\r\n\r\n";
    // Bytes already read past the request head go to the WebSocket stream so none of them are
    // lost.
    std::string leftover = beast::buffers_to_string(exchange.buffer().data());
    exchange.buffer().consume(exchange.buffer().size());
    exchange.takeOver();
    auto ws = std::make_shared<PageSocket>(std::move(exchange.stream()), std::move(leftover), std::move(answer));
    // A page's own messages may be at most 4096 bytes.
    ws->read_message_max(4096);
    websocket::stream_base::timeout timeouts{};
    timeouts.handshake_timeout = context.config.webSocketPingInterval;
    // With keep-alive pings on, a page silent for two ping intervals is closed.
    timeouts.idle_timeout = 2 * context.config.webSocketPingInterval;
    timeouts.keep_alive_pings = true;
    ws->set_option(timeouts);
    auto [acceptError] = co_await ws->async_accept(requestForBeast("/events"), net::as_tuple(net::use_awaitable));
    if (acceptError) co_return Response{};
    ws->text(true);

    const auto executor = co_await net::this_coro::executor;
    auto live = std::make_shared<LivePage>(executor);
    // Added only after the handshake, so the snapshot is the first frame this page is sent.
    page.addPage(*live);
    net::co_spawn(executor, readUntilClosed(ws, live), net::detached);
    while (!live->ended && !live->dropped) {
        while (!live->queue.empty() && !live->dropped) {
            const auto frame = std::move(live->queue.front());
            live->queue.pop_front();
            // Bytes leave the count as frames leave the queue, so the bound covers only what still
            // waits.
            live->queuedBytes -= frame->size();
            auto [ec, n] = co_await ws->async_write(net::buffer(*frame), net::as_tuple(net::use_awaitable));
            if (ec) live->dropped = true;
        }
        if (live->ended || live->dropped) break;
        co_await live->wake.async_wait(net::as_tuple(net::use_awaitable));
        // Reset to the end of time after each wake, so the next wait lasts until the next cancel.
        live->wake.expires_at(net::steady_timer::time_point::max());
    }
    page.removePage(*live);
    beast::error_code ignored;
    // Closing the socket fails the reader's pending read, which ends it.
    beast::get_lowest_layer(*ws).socket().close(ignored);  // the reader ends with it
    co_return Response{};
}

awaitable<Response> wholeMessage(DesktopPage& page, Exchange& exchange) {
    const auto text = queryValue(exchange.header().target(), "id");
    std::int64_t id = 0;
    // A missing id, or one with no leading digits, is 400; an id with no text or no whole text is
    // 404.
    if (!text || std::from_chars(text->data(), text->data() + text->size(), id).ec != std::errc())
        co_return Response{http::status::bad_request, "Bad Request"};
    auto whole = page.wholeMessage(id);
    if (!whole) co_return Response{http::status::not_found, "Not Found"};
    co_return Response{http::status::ok, std::move(*whole), "text/plain"};
}

awaitable<Response> qrImage(LoginCodes& pairingCodes, Exchange& exchange) {
    const auto text = queryValue(exchange.header().target(), "text");
    // Each image issues a fresh pairing code; no text, or one that cannot be encoded, is 404.
    const auto matrix = text ? encodeQr(pairingLinkFor(*text, pairingCodes.issue())) : std::nullopt;
    if (!matrix) co_return Response{http::status::not_found, "Not Found"};
    Response image{http::status::ok, qrSvg(*matrix), "image/svg+xml"};
    image.headers = {{"Cache-Control", "no-store"}};
    co_return image;
}

// A received picture for its row's thumbnail, which the browser decodes and
// scales: a listed file whose name and first bytes say picture, within the
// bound of pixels. Anything else is 404 (the row shows its icon).
awaitable<Response> thumbnail(DesktopPage& page, Exchange& exchange) {
    const Response none{http::status::not_found, "Not Found"};
    const auto name = queryValue(exchange.header().target(), "name");
    if (!name || !namesPicture(*name)) co_return none;
    const std::filesystem::path path = page.filePath(*name);
    if (path.empty()) co_return none;

    auto picture = std::make_shared<http::file_body::value_type>();
    beast::error_code error;
    picture->open(utf8Text(path).c_str(), beast::file_mode::scan, error);
    if (error) co_return none;
    std::vector<unsigned char> start(pictureHeaderBytes);
    std::size_t filled = 0;
    // Reads up to pictureHeaderBytes; a shorter file gives pictureHeader fewer bytes.
    while (filled < start.size()) {
        const std::size_t n = picture->file().read(start.data() + filled, start.size() - filled, error);
        if (error || n == 0) break;
        filled += n;
    }
    const auto header = pictureHeader(std::span(start).first(filled));
    // The pixel count is taken in 64 bits so width times height cannot overflow; e.g. 40000 by
    // 40000 is 1.6 billion, compared with maxThumbnailPixels.
    if (error || !header || std::uint64_t{header->width} * header->height > maxThumbnailPixels) co_return none;
    // Rewound so the body is sent from the file's first byte.
    picture->file().seek(0, error);
    if (error) co_return none;

    // The row's name may come to stand for a newer file: the browser asks again.
    std::error_code timeError;
    const auto changed = std::filesystem::last_write_time(path, timeError).time_since_epoch().count();
    // The tag joins the file's size and its last write time, so either changing gives a new tag.
    const std::string tag = "\"" + std::to_string(picture->size()) + "-" + std::to_string(changed) + "\"";
    Response answer{http::status::ok, "", std::string(header->mediaType)};
    answer.headers = {{"ETag", tag}, {"Cache-Control", "private, no-cache"}, {"X-Content-Type-Options", "nosniff"}};
    // A matching If-None-Match answers 304 with no body.
    if (exchange.field("if-none-match") == tag) answer.status = http::status::not_modified;
    else answer.file = std::move(picture);
    co_return answer;
}

awaitable<Response> act(DesktopPage& page, Exchange& exchange) {
    constexpr std::string_view prefix = "/api/";
    if (!exchange.path().starts_with(prefix)) co_return Response{http::status::not_found, "Not Found"};
    const std::string action(exchange.path().substr(prefix.size()));
    std::string body;
    try {
        body = co_await exchange.readBody(maxActionBody);
    } catch (const std::exception&) {
        exchange.abandonBody();
        co_return Response{http::status::payload_too_large, "Payload Too Large"};
    }
    // An empty body counts as an empty object; bad JSON parses as discarded rather than throwing.
    const json arguments = body.empty() ? json::object() : json::parse(body, nullptr, false);
    if (arguments.is_discarded()) co_return jsonAnswer(400, {{"bar", {{"kind", "error"}, {"text", "Bad Request"}}}});
    const DesktopPage::ActionAnswer answer = page.act(action, arguments);
    co_return jsonAnswer(answer.status, answer.body);
}

}  // namespace

Router desktopRoutes(DesktopPage& page, const Context& context, LoginCodes& pairingCodes,
                     std::function<std::uint16_t()> port) {
    Router table;
    // Not guarded, since it is how a page gets its session.
    table.get("/login", [&page, port](Exchange& exchange) { return logIn(page, port(), exchange); });
    table.get("/", guarded(page, port, [](Exchange&) -> awaitable<Response> {
                  co_return pageAnswer(http::status::ok, web::desktopPageHtml());
              }));
    table.get("/events", guarded(page, port, [&page, &context](Exchange& exchange) {
                  return serveEvents(page, context, exchange);
              }));
    table.get("/api/message",
              guarded(page, port, [&page](Exchange& exchange) { return wholeMessage(page, exchange); }));
    table.get("/api/qr.svg",
              guarded(page, port, [&pairingCodes](Exchange& exchange) { return qrImage(pairingCodes, exchange); }));
    table.get("/api/thumbnail", guarded(page, port, [&page](Exchange& exchange) { return thumbnail(page, exchange); }));
    // A POST to any path goes to act, which answers 404 unless the path starts with /api/.
    table.add("POST", std::nullopt, guarded(page, port, [&page](Exchange& exchange) { return act(page, exchange); }));
    // Anything else: refused the same way, found or not.
    table.add(std::nullopt, std::nullopt, guarded(page, port, [](Exchange&) -> awaitable<Response> {
                  co_return Response{http::status::not_found, "Not Found"};
              }));
    return table;
}

}  // namespace pelnor
