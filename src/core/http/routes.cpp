/*
 * Mounts both sub-routers first, so they see every request before the literal POST and GET routes;
 * each GET route also gets its HEAD twin.
 */
#include "http/routes.hpp"

#include "messages/message_endpoint.hpp"
#include "messages/websocket_endpoint.hpp"
#include "phone/call_history.hpp"
#include "phone/file_offer.hpp"
#include "service.hpp"
#include "upload/upload_receiver.hpp"
#include "web/send_page.hpp"

namespace pelnor {

Router buildRouteTable(Service& service) {
    Router table;
    table.mount(set_file_accept_notification(service));
    table.mount(call_history_handler(service, service.state().downloadDirectory));
    table.post("/message", receiveMessage);
    table.get("/ws", serveWebSocket);
    table.post("/file", receiveUpload);
    table.get("/send", serveSendPage);
    return table;
}

}  // namespace pelnor
