#include "upload/upload_receiver.hpp"

namespace pelnor {

awaitable<Response> receiveUpload(Exchange&) { co_return Response::notFound(); }

}  // namespace pelnor
