#include "messages/websocket_endpoint.hpp"

namespace pelnor {

awaitable<Response> serveWebSocket(Exchange&) { co_return Response::notFound(); }

}  // namespace pelnor
