#pragma once
// POST /message: one text or link from a phone. It is listed, then opened
// when it is a web link the desktop can open and LinkOpening lets it, else
// forwarded through the loopback channel.

#include "context.hpp"
#include "http/exchange.hpp"
#include "http/response.hpp"

namespace pelnor {

class LinkOpening;
class LoopbackClient;

awaitable<Response> receiveMessage(const Context& context, LoopbackClient& loopback, LinkOpening& links,
                                   Exchange& exchange);

}  // namespace pelnor
