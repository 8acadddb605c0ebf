#include "http/accept.hpp"

#include "net/beast.hpp"

#include <optional>

namespace pelnor {
namespace {

std::string_view trim(std::string_view text) {
    const auto blank = [](char c) { return c == ' ' || c == '\t'; };
    while (!text.empty() && blank(text.front())) text.remove_prefix(1);
    while (!text.empty() && blank(text.back())) text.remove_suffix(1);
    return text;
}

// Calls `each` with every item of `list` between `separator`s that stand
// outside a quoted string, trimmed, until it returns true; whether it did.
template <class Each>
bool anyItem(std::string_view list, char separator, Each each) {
    bool quoted = false;
    bool escaped = false;
    std::size_t start = 0;
    for (std::size_t i = 0; i < list.size(); ++i) {
        const char c = list[i];
        if (escaped) {
            escaped = false;
        } else if (quoted && c == '\\') {
            escaped = true;
        } else if (c == '"') {
            quoted = !quoted;
        } else if (c == separator && !quoted) {
            if (each(trim(list.substr(start, i - start)))) return true;
            start = i + 1;
        }
    }
    return each(trim(list.substr(start)));
}

// A qvalue ("0" ["." 0*3DIGIT] or "1" ["." 0*3"0"]) in thousandths; none
// when it is not one.
std::optional<int> thousandths(std::string_view q) {
    if (q.empty() || (q[0] != '0' && q[0] != '1')) return std::nullopt;
    int value = (q[0] - '0') * 1000;
    if (q.size() == 1) return value;
    if (q[1] != '.' || q.size() > 5) return std::nullopt;
    int scale = 100;
    for (const char c : q.substr(2)) {
        if (c < '0' || c > '9') return std::nullopt;
        value += (c - '0') * scale;
        scale /= 10;
    }
    if (value > 1000) return std::nullopt;
    return value;
}

// Whether one media range with its parameters names `mediaType` with a
// weight above 0.
bool rangeWants(std::string_view range, std::string_view mediaType) {
    bool first = true;
    bool named = false;
    bool weighted = true;
    anyItem(range, ';', [&](std::string_view piece) {
        if (first) {
            first = false;
            named = beast::iequals(piece, mediaType);
            return !named;  // another type: its parameters do not matter
        }
        const std::size_t equals = piece.find('=');
        if (equals != std::string_view::npos && beast::iequals(trim(piece.substr(0, equals)), "q")) {
            const std::optional<int> weight = thousandths(trim(piece.substr(equals + 1)));
            weighted = weight && *weight > 0;
        }
        return false;
    });
    return named && weighted;
}

}  // namespace

bool acceptsMediaType(std::string_view accept, std::string_view mediaType) {
    return anyItem(accept, ',', [&](std::string_view range) { return rangeWants(range, mediaType); });
}

}  // namespace pelnor
