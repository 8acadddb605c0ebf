#include "web/send_page.hpp"

#include "web/embedded_pages.hpp"

namespace pelnor {
namespace {

// The page's own inline script and style, requests to its own origin, and
// nothing else: no other site's scripts, frames, fonts or form targets.
constexpr std::string_view contentSecurityPolicy =
    "default-src 'none'; script-src 'unsafe-inline'; style-src 'unsafe-inline'; img-src 'self' data:; "
    "connect-src 'self'; form-action 'self'; base-uri 'none'; frame-ancestors 'none'";

}  // namespace

awaitable<Response> serveSendPage(Exchange&) {
    Response response{http::status::ok, std::string(web::sendPageHtml()), "text/html; charset=utf-8"};
    response.headers = {
        {"Cache-Control", "no-store"},
        {"Content-Security-Policy", std::string(contentSecurityPolicy)},
    };
    co_return response;
}

}  // namespace pelnor
