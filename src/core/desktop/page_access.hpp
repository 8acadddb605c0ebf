#pragma once
// Who may use the desktop page: this computer's user, who opens it through a
// one-time login link (LoginCodes) and then holds a session cookie. Every
// request but the login needs that cookie, a Host naming the loopback
// listener itself (127.0.0.1, localhost or [::1] with its port: a page of
// another site whose name was rebound to 127.0.0.1 names its own), and,
// when it sends an Origin, that same origin. Sessions live as long as the
// service. Runs on the service's loop.

#include "desktop/login_codes.hpp"

#include <cstddef>
#include <cstdint>
#include <deque>
#include <optional>
#include <string>
#include <string_view>

namespace pelnor {

class PageAccess {
public:
    static constexpr std::string_view cookieName = "pelnor_session";

    explicit PageAccess(LoginCodes& codes, std::size_t maxSessions = 64) : m_codes(codes), m_maxSessions(maxSessions) {}

    // Redeems a login code: the new session's cookie value, or none.
    std::optional<std::string> logIn(std::string_view code);

    // Whether `host` names the listener on `port` (see above).
    static bool isOwnHost(std::string_view host, std::uint16_t port);
    // Whether a request with these fields (absent: nullopt) may be served.
    bool allows(const std::optional<std::string>& host, const std::optional<std::string>& origin,
                const std::optional<std::string>& cookie, std::uint16_t port) const;

    // The Set-Cookie value for a session.
    static std::string cookieFor(std::string_view session);

private:
    LoginCodes& m_codes;
    std::size_t m_maxSessions;
    std::deque<std::string> m_sessions;  // oldest first; the oldest leaves beyond the bound
};

}  // namespace pelnor
