/*
 * Wraps one of the service's built-in HTML pages in a response that is never cached and may load
 * only its own inline code and same-origin resources.
 */
#include "web/page_answer.hpp"

namespace pelnor {
namespace {

// With default-src 'none', every resource kind not listed here is refused, fonts and frames among
// them.
constexpr std::string_view contentSecurityPolicy =
    "default-src 'none'; script-src 'unsafe-inline'; style-src 'unsafe-inline'; img-src 'self' data:; "
    "connect-src 'self'; form-action 'self'; base-uri 'none'; frame-ancestors 'none'";

}  // namespace

Response pageAnswer(http::status status, std::string_view html) {
    Response response{status, std::string(html), "text/html; charset=utf-8"};
    response.headers = {
        {"Cache-Control", "no-store"},
        {"Content-Security-Policy", std::string(contentSecurityPolicy)},
    };
    return response;
}

}  // namespace pelnor
