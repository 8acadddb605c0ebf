#include "routes.hpp"

#include "texts.hpp"

#include "loopback/client.hpp"
#include "messages/message_endpoint.hpp"
#include "messages/websocket_endpoint.hpp"
#include "pairing/pair_endpoint.hpp"
#include "phone/call_history.hpp"
#include "phone/file_offer.hpp"
#include "sharing/shared_endpoint.hpp"
#include "upload/resumable_endpoint.hpp"
#include "upload/upload_receiver.hpp"
#include "web/not_found_page.hpp"
#include "web/send_page.hpp"

namespace pelnor {

Router buildRouteTable(const Context& context, LoopbackClient& loopback, LinkOpening& links, Pairing& pairing,
                       SharedItems& shared) {
    Router table;
    // Who sends: a paired phone's key is recognized (or refused) before any route.
    table.add(std::nullopt, std::nullopt, [&](Exchange& exchange) { return checkSender(pairing, exchange); });
    // Two sub-routers first, in this order: each serves one path and passes
    // every other request on.
    table.mount(set_file_accept_notification(context));                     // POST /send_file_accept_notification
    table.mount(call_history_handler(context, context.downloadDirectory));  // POST /call_history
    table.post("/pair", [&](Exchange& exchange) { return pairPhone(context, pairing, exchange); });
    table.post("/message", [&](Exchange& exchange) { return receiveMessage(context, loopback, links, exchange); });
    table.get("/ws", [&](Exchange& exchange) { return serveWebSocket(context, loopback, exchange); });
    table.post(
        "/file", [&](Exchange& exchange) { return receiveUpload(context, exchange); },
        std::string(texts::invalidContentLength));
    // The send page's resumable uploads: POST /upload, then /upload/<id>.
    auto resumable = ResumableEndpoint::make(context);
    table.post(
        "/upload", [resumable](Exchange& exchange) { return resumable->create(exchange); },
        std::string(texts::invalidContentLength));
    table.add(std::nullopt, std::nullopt, [resumable](Exchange& exchange) { return resumable->serve(exchange); });
    table.get("/send", [&](Exchange& exchange) { return serveSendPage(context.downloadDirectory, exchange); });
    // Every path below /shared: what the desktop shares with paired phones.
    auto sharing = SharedEndpoint::make(context, shared, pairing.phones);
    table.add(std::nullopt, std::nullopt, [sharing](Exchange& exchange) { return sharing->serve(exchange); });
    table.add(std::nullopt, std::nullopt, serveNotFoundPage);  // no route above: a browser's way to /send
    return table;
}

}  // namespace pelnor
