#pragma once
// An ordered route table. A request tries the routes in order; the first
// route whose method and whole path match answers. A mounted sub-router that
// finds nothing answers with the not-found marker, and the table goes on.

#include "http/exchange.hpp"
#include "http/response.hpp"

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace pelnor {

using Handler = std::function<awaitable<Response>(Exchange&)>;

class Router {
public:
    // Method upper-case, or none for any method; path literal, or none for
    // every path.
    void add(std::optional<std::string> method, std::optional<std::string> path, Handler handler);
    // `unreadableLength`: the route's own 400 answer for a request whose
    // Content-Length is not a number, which never reaches a handler (its
    // body cannot be framed); without one, the service's "Bad Request".
    void post(std::string path, Handler handler, std::optional<std::string> unreadableLength = std::nullopt);
    // Also registers the HEAD twin just before it: same handler, empty body.
    void get(std::string path, Handler handler);
    // Any method, every path: the sub-router sees the request untouched.
    void mount(Router subRouter);

    // The answer of the first matching route, or the not-found marker.
    awaitable<Response> dispatch(Exchange& exchange) const;

    // The text the route of `method` and `path` answers a Content-Length
    // that is not a number with, if it has one (see post).
    std::optional<std::string> unreadableLengthAnswer(std::string_view method, std::string_view path) const;

private:
    struct Route {
        std::optional<std::string> method;
        std::optional<std::string> path;
        Handler handler;
        bool headTwin = false;
        std::optional<std::string> unreadableLength;
    };
    std::vector<Route> m_routes;
};

// The routing method: the request's method in upper case.
std::string routingMethod(std::string_view method);

// The routing path of a request target: without the query, and for an
// absolute-form target ("http://host:8080/message", RFC 9112 3.2.2) without
// the scheme and authority.
std::string_view routingPath(std::string_view target);

}  // namespace pelnor
