#pragma once
// POST /file: one multipart file streamed into the Downloads directory.

#include "http/exchange.hpp"
#include "http/response.hpp"

namespace pelnor {

awaitable<Response> receiveUpload(Exchange& exchange);

}  // namespace pelnor
