#pragma once
// POST /file: one multipart file streamed into the Downloads directory.
//
// Checks the headers (400 "Invalid content type" / "Invalid content length",
// nothing else happens), then keeps the transfer figures current while the
// file streams in, and answers "File received successfully" once the file is
// durable under its name, or 500 "Error processing file: <error>" after
// removing what it wrote.

#include "context.hpp"
#include "http/exchange.hpp"
#include "http/response.hpp"

namespace pelnor {

awaitable<Response> receiveUpload(const Context& context, Exchange& exchange);

}  // namespace pelnor
