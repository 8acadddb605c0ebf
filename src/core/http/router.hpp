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
    void post(std::string path, Handler handler);
    // Also registers the HEAD twin just before it: same handler, empty body.
    void get(std::string path, Handler handler);
    // Any method, every path: the sub-router sees the request untouched.
    void mount(Router subRouter);

    // The answer of the first matching route, or the not-found marker.
    awaitable<Response> dispatch(Exchange& exchange) const;

private:
    struct Route {
        std::optional<std::string> method;
        std::optional<std::string> path;
        Handler handler;
        bool headTwin = false;
    };
    std::vector<Route> m_routes;
};

// The routing method: the request's method in upper case.
std::string routingMethod(std::string_view method);

}  // namespace pelnor
