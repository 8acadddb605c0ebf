/*
 * Finds a named parameter in a target's query by scanning the '&'-separated pairs after the '?'
 * and before any '#'. The first pair whose name matches exactly is returned percent-decoded.
 */
#include "http/query.hpp"

#include "text/percent_decoding.hpp"

namespace pelnor {
std::optional<std::string> queryValue(std::string_view target, std::string_view name) {
    const std::size_t mark = target.find('?');
    if (mark == std::string_view::npos) return std::nullopt;
    std::string_view query = target.substr(mark + 1);
    if (const std::size_t fragment = query.find('#'); fragment != std::string_view::npos)
        query = query.substr(0, fragment);
    while (!query.empty()) {
        const std::size_t end = query.find('&');
        const std::string_view pair = query.substr(0, end);
        query = end == std::string_view::npos ? std::string_view() : query.substr(end + 1);
        const std::size_t equals = pair.find('=');
        // A pair without '=' is compared whole and, on a match, decodes an empty value; e.g.
        // "?a&b=1" gives a's value from "".
        if (pair.substr(0, equals) != name) continue;
        return percentDecoded(equals == std::string_view::npos ? std::string_view() : pair.substr(equals + 1), true);
    }
    return std::nullopt;
}

}  // namespace pelnor
