/*
 * Turns a redeemed login code into a random session token and decides, per request, whether its
 * Host, Origin and Cookie fields let it through. logIn must succeed before allows can pass
 * anything, because allows knows only the sessions logIn stored. Once maxSessions are held, each
 * new session pushes out the oldest.
 */
#include "desktop/page_access.hpp"

#include "net/secure_random.hpp"

#include <algorithm>
#include <array>

namespace pelnor {
namespace {

// The value of cookie `name` in a Cookie field ("a=1; b=2"), if present.
std::optional<std::string_view> cookieValue(std::string_view field, std::string_view name) {
    while (!field.empty()) {
        const std::size_t end = field.find(';');
        std::string_view pair = field.substr(0, end);
        // A last pair without ';' empties the field, which ends the loop.
        field = end == std::string_view::npos ? std::string_view() : field.substr(end + 1);
        while (!pair.empty() && pair.front() == ' ') pair.remove_prefix(1);
        while (!pair.empty() && pair.back() == ' ') pair.remove_suffix(1);
        // The character after the name must be '=', so "pelnor_session2=x" is not taken; the first
        // matching pair wins, and "pelnor_session=" yields an empty value.
        if (pair.size() > name.size() && pair.starts_with(name) && pair[name.size()] == '=')
            return pair.substr(name.size() + 1);
    }
    return std::nullopt;
}

}  // namespace

std::optional<std::string> PageAccess::logIn(std::string_view code) {
    if (!m_codes.redeem(code)) return std::nullopt;
    std::string session = randomHex(32);
    if (m_sessions.size() >= m_maxSessions) m_sessions.pop_front();
    m_sessions.push_back(session);
    return session;
}

bool PageAccess::isOwnHost(std::string_view host, std::uint16_t port) {
    // The port is required. For port 8080, "localhost:8080" passes, while "localhost" and
    // "evil.example:8080" fail.
    const std::string suffix = ":" + std::to_string(port);
    if (!host.ends_with(suffix)) return false;
    const std::string_view name = host.substr(0, host.size() - suffix.size());
    static constexpr std::array<std::string_view, 3> own{"127.0.0.1", "localhost", "[::1]"};
    return std::ranges::find(own, name) != own.end();
}

bool PageAccess::allows(const std::optional<std::string>& host, const std::optional<std::string>& origin,
                        const std::optional<std::string>& cookie, std::uint16_t port) const {
    if (!host || !isOwnHost(*host, port)) return false;
    if (origin && *origin != "http://" + *host) return false;
    if (!cookie) return false;
    const auto session = cookieValue(*cookie, cookieName);
    if (!session) return false;
    bool known = false;
    // `|=` keeps the loop running after a match, so every held session is compared.
    for (const std::string& held : m_sessions) known |= equalInConstantTime(held, *session);
    return known;
}

std::string PageAccess::cookieFor(std::string_view session) {
    // HttpOnly keeps the cookie out of page scripts, SameSite=Strict keeps other sites' requests
    // from carrying it, and Path=/ covers every route.
    return std::string(cookieName) + "=" + std::string(session) + "; HttpOnly; SameSite=Strict; Path=/";
}

}  // namespace pelnor
