#pragma once
// POST /message: one text or link from a phone.

#include "http/exchange.hpp"
#include "http/response.hpp"

namespace pelnor {

awaitable<Response> receiveMessage(Exchange& exchange);

}  // namespace pelnor
