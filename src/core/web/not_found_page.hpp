#pragma once
// The last route of the table, for every method and path: a browser that
// asks for a page (GET or HEAD, text/html in its Accept header) at an
// address no route serves gets, still with 404, a page that leads to the
// send page; the bare address is what people type. Every other request gets
// the plain not-found answer, as before.

#include "http/exchange.hpp"
#include "http/response.hpp"

namespace pelnor {

awaitable<Response> serveNotFoundPage(Exchange& exchange);

}  // namespace pelnor
