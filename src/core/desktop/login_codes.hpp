#pragma once
// One-time codes that open the desktop page: a login link carries one, the
// desktop listener redeems it once. Any thread (a mutex inside). A code is a
// secret: it is never logged.

#include "clock.hpp"

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>

namespace pelnor {

class LoginCodes {
public:
    static constexpr std::size_t codeLength = 32;  // hex digits: 128 random bits

    // A code is good for one use within `lifetime` of its issue; at most
    // `capacity` codes are held at once (a new one drops the oldest).
    explicit LoginCodes(Clock& clock, std::chrono::microseconds lifetime = std::chrono::seconds(60),
                        std::size_t capacity = 64);

    // A fresh code: 32 lowercase hex digits from the system's random source.
    std::string issue();
    // True once for a code issued here, while it lives (up to and including
    // `lifetime` after its issue); false for an unknown, used or expired
    // one. Compared in constant time.
    bool redeem(std::string_view code);

private:
    struct Held {
        std::string code;
        std::int64_t expiresMicros;  // last moment it is good
    };
    void dropExpired(std::int64_t now);

    Clock& m_clock;
    const std::chrono::microseconds m_lifetime;
    const std::size_t m_capacity;
    std::mutex m_mutex;
    std::deque<Held> m_held;  // oldest first
};

// The login link for a code on the desktop listener's port:
// "http://127.0.0.1:<port>/login?code=<code>".
std::string loginLinkFor(std::uint16_t port, std::string_view code);
// Whether `text` is such a link (a port of 1 to 65535 and a code of 32
// lowercase hex digits), and its code when it is. A program that asks
// another for a link opens or prints nothing else.
std::optional<std::string_view> codeOfLoginLink(std::string_view text);

}  // namespace pelnor
