#include "messages/message_endpoint.hpp"

namespace pelnor {

awaitable<Response> receiveMessage(Exchange&) { co_return Response::notFound(); }

}  // namespace pelnor
