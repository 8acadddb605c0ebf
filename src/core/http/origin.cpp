#include "http/origin.hpp"

#include "net/system_sockets.hpp"

#include <algorithm>
#include <cctype>

namespace pelnor {
namespace {

std::string lowerCase(std::string_view text) {
    std::string lower(text);
    std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return std::tolower(c); });
    return lower;
}

// inet_pton returns 1 only for a complete literal of the given family; the buffer is sized for the
// larger IPv6 form.
template <int family>
bool isAddress(std::string_view text) {
    unsigned char parsed[16];
    return inet_pton(family, std::string(text).c_str(), parsed) == 1;
}

// The host of an authority "host[:port]"; none when the port is not a number.
std::optional<std::string_view> hostOf(std::string_view authority) {
    std::size_t hostEnd = authority.size();
    // A bracketed IPv6 host ends at its ']', since its colons are not a port separator; e.g.
    // "[::1]:8080" gives host "[::1]" and port ":8080".
    if (authority.starts_with('[')) {
        const std::size_t close = authority.find(']');
        if (close == std::string_view::npos) return std::nullopt;
        hostEnd = close + 1;
    } else if (const std::size_t colon = authority.rfind(':'); colon != std::string_view::npos) {
        hostEnd = colon;
    }
    const std::string_view port = authority.substr(hostEnd);
    // Any port text must be ':' followed by at least one digit, so "host:" or "host:ab" yields
    // none.
    if (!port.empty() && (port.size() < 2 || port[0] != ':' ||
                          !std::all_of(port.begin() + 1, port.end(), [](unsigned char c) { return std::isdigit(c); })))
        return std::nullopt;
    return authority.substr(0, hostEnd);
}

}  // namespace

bool namesThisMachine(std::string_view host, std::string_view machineName) {
    const std::string name = lowerCase(host);
    // The brackets are stripped before parsing; "[]" fails the size test and falls through to the
    // name comparisons.
    if (name.size() > 2 && name.front() == '[' && name.back() == ']')
        return isAddress<AF_INET6>(std::string_view(name).substr(1, name.size() - 2));
    if (isAddress<AF_INET>(name) || name == "localhost") return true;
    const std::string machine = lowerCase(machineName);
    // An empty machine name, as machineHostName returns on failure, matches no host.
    return !machine.empty() && (name == machine || name == machine + ".local");
}

bool hostHeaderNamesThisMachine(std::string_view hostHeader, std::string_view machineName) {
    const auto host = hostOf(hostHeader);
    return host && namesThisMachine(*host, machineName);
}

bool isOwnOrigin(std::string_view origin, std::optional<std::string_view> hostHeader, std::string_view machineName) {
    static constexpr std::string_view scheme = "http://";
    const std::string lower = lowerCase(origin);
    if (!hostHeader || !lower.starts_with(scheme)) return false;
    const std::string_view authority = std::string_view(lower).substr(scheme.size());
    // Comparing the authority with the whole lowercased Host header also requires the ports to
    // match.
    return authority == lowerCase(*hostHeader) && hostHeaderNamesThisMachine(authority, machineName);
}

std::string machineHostName() {
    char name[256] = {};
    // One byte is held back so the name stays terminated even if gethostname truncates it.
    if (gethostname(name, sizeof name - 1) != 0) return {};
    return name;
}

}  // namespace pelnor
