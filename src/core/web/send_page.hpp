#pragma once
// GET /send: the page from which any phone's browser sends files and texts to
// this desktop without an app. The page posts each file to /file and each
// text to /message, the same requests the phone app makes. Its source is
// web/send.html; the answer is never cached and may load nothing from
// another origin.

#include "http/exchange.hpp"
#include "http/response.hpp"

namespace pelnor {

awaitable<Response> serveSendPage(Exchange& exchange);

}  // namespace pelnor
