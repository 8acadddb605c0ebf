/*
 * Answers requests that no other route served: a browser asking for HTML gets the embedded
 * not-found page, and every other request gets the plain 404.
 */
#include "web/not_found_page.hpp"

#include "http/accept.hpp"
#include "http/router.hpp"
#include "web/embedded_pages.hpp"
#include "web/page_answer.hpp"

namespace pelnor {

awaitable<Response> serveNotFoundPage(Exchange& exchange) {
    const std::string method = routingMethod(exchange.method());
    const auto accept = exchange.field("accept");
    // A missing Accept header counts as not asking for HTML.
    if ((method != "GET" && method != "HEAD") || !accept || !acceptsMediaType(*accept, "text/html"))
        co_return Response::notFound();
    co_return pageAnswer(http::status::not_found, web::notFoundPageHtml());
}

}  // namespace pelnor
