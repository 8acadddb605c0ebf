/*
 * Keeps routes in the order they were added and answers a request with the first route whose
 * method and path both match; an unset method or path matches anything. get puts a HEAD twin just
 * ahead of each GET, and mount wraps a sub-router as a catch-all route whose not-found marker lets
 * dispatch go on to the next route. Methods are compared after routingMethod upper-cases them;
 * paths must match exactly.
 */
#include "http/router.hpp"

#include <algorithm>
#include <cctype>
#include <memory>

namespace pelnor {

std::string routingMethod(std::string_view method) {
    std::string upper(method);
    std::transform(upper.begin(), upper.end(), upper.begin(), [](unsigned char c) { return std::toupper(c); });
    return upper;
}

void Router::add(std::optional<std::string> method, std::optional<std::string> path, Handler handler) {
    m_routes.push_back({std::move(method), std::move(path), std::move(handler)});
}

void Router::post(std::string path, Handler handler, std::optional<std::string> unreadableLength) {
    m_routes.push_back({"POST", std::move(path), std::move(handler), false, std::move(unreadableLength)});
}

std::optional<std::string> Router::unreadableLengthAnswer(std::string_view method, std::string_view path) const {
    const std::string upper = routingMethod(method);
    for (const Route& route : m_routes) {
        // The first route with this exact method and path decides, even when it has no answer of
        // its own; "post" finds a route added as "POST".
        if (route.method == upper && route.path == path) return route.unreadableLength;
    }
    return std::nullopt;
}

std::string_view routingPath(std::string_view target) {
    target = target.substr(0, target.find('?'));
    for (const std::string_view scheme : {"http://", "https://"}) {
        if (target.size() < scheme.size() || !beast::iequals(target.substr(0, scheme.size()), scheme)) continue;
        const std::size_t slash = target.find('/', scheme.size());
        return slash == std::string_view::npos ? std::string_view("/") : target.substr(slash);
    }
    return target;
}

void Router::get(std::string path, Handler handler) {
    m_routes.push_back({"HEAD", path, handler, true});
    m_routes.push_back({"GET", std::move(path), std::move(handler)});
}

void Router::mount(Router subRouter) {
    auto sub = std::make_shared<const Router>(std::move(subRouter));
    // The shared pointer lets every copy of this handler reach the same sub-router.
    add(std::nullopt, std::nullopt, [sub](Exchange& exchange) { return sub->dispatch(exchange); });
}

awaitable<Response> Router::dispatch(Exchange& exchange) const {
    const std::string method = routingMethod(exchange.method());
    const std::string_view path = exchange.path();
    for (const Route& route : m_routes) {
        if (route.method && *route.method != method) continue;
        if (route.path && *route.path != path) continue;
        Response response = co_await route.handler(exchange);
        if (response.isNotFoundMarker()) continue;
        // Only the text body is cleared; a file or fileRange answer keeps its source.
        if (route.headTwin) response.body.clear();
        co_return response;
    }
    co_return Response::notFound();
}

}  // namespace pelnor
