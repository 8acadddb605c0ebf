/*
 * Picks the default IPv4 route's interface from /proc/net/route text, reading each field through
 * number so that a malformed row is skipped rather than misread.
 */
#include "net/interfaces.hpp"

#include <charconv>
#include <optional>
#include <sstream>

namespace pelnor {
namespace {

constexpr unsigned routeUp = 0x1;  // RTF_UP

// The whole text must parse: "" or "1G" give none.
std::optional<unsigned long> number(const std::string& text, int base) {
    unsigned long value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value, base);
    if (error != std::errc{} || end != text.data() + text.size()) return std::nullopt;
    return value;
}

}  // namespace

std::string defaultRouteInTable(std::string_view table) {
    std::istringstream lines{std::string(table)};
    std::string line;
    std::getline(lines, line);  // the heading
    std::string best;
    unsigned long bestMetric = 0;
    while (std::getline(lines, line)) {
        std::istringstream fields(line);
        std::string name, destination, gateway, flags, references, use, metric, mask;
        if (!(fields >> name >> destination >> gateway >> flags >> references >> use >> metric >> mask)) continue;
        const auto up = number(flags, 16);
        const auto cost = number(metric, 10);
        if (!up || !cost || !(*up & routeUp) || number(destination, 16) != 0ul || number(mask, 16) != 0ul) continue;
        // Strict less-than keeps the first of equal metrics: eth0 and wlan0 both at 100 give eth0.
        if (best.empty() || *cost < bestMetric) {
            best = name;
            bestMetric = *cost;
        }
    }
    return best;
}

}  // namespace pelnor
