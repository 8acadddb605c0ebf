/*
 * Issues and redeems one-time login codes under a mutex, and builds and parses the login links
 * that carry them. Both issue and redeem first drop expired codes, so the deque holds only live
 * codes, oldest first. codeOfLoginLink accepts only text shaped like what loginLinkFor builds for
 * a real code.
 */
#include "desktop/login_codes.hpp"

#include "net/secure_random.hpp"

#include <algorithm>
#include <charconv>

namespace pelnor {
namespace {

constexpr std::string_view linkStart = "http://127.0.0.1:";
constexpr std::string_view linkPath = "/login?code=";

bool isLowerHex(char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'); }

}  // namespace

LoginCodes::LoginCodes(Clock& clock, std::chrono::microseconds lifetime, std::size_t capacity)
    : m_clock(clock), m_lifetime(lifetime), m_capacity(std::max<std::size_t>(capacity, 1)) {}

std::string LoginCodes::issue() {
    // The code is made before the lock is taken, so the random source is never read while the
    // mutex is held.
    std::string code = randomHex(codeLength / 2);
    const std::lock_guard lock(m_mutex);
    const std::int64_t now = m_clock.nowMicros();
    dropExpired(now);
    // The constructor keeps capacity at least 1, so this pop keeps the size at most capacity; with
    // 64, the 65th live code pushes out the first.
    if (m_held.size() == m_capacity) m_held.pop_front();
    // With the default 60 s, a code issued at t is good through t + 60 000 000 µs inclusive, since
    // dropExpired removes it only once now is greater.
    m_held.push_back({code, now + m_lifetime.count()});
    return code;
}

bool LoginCodes::redeem(std::string_view code) {
    if (code.size() != codeLength) return false;  // the length is no secret
    const std::lock_guard lock(m_mutex);
    dropExpired(m_clock.nowMicros());
    // Every held code is compared, whichever matches.
    auto match = m_held.end();
    for (auto it = m_held.begin(); it != m_held.end(); ++it) {
        if (equalInConstantTime(it->code, code)) match = it;
    }
    if (match == m_held.end()) return false;
    // Erasing the match is what makes a code good for one use only.
    m_held.erase(match);
    return true;
}

void LoginCodes::dropExpired(std::int64_t now) {
    std::erase_if(m_held, [now](const Held& held) { return now > held.expiresMicros; });
}

std::string loginLinkFor(std::uint16_t port, std::string_view code) {
    return std::string(linkStart) + std::to_string(port) + std::string(linkPath) + std::string(code);
}

std::optional<std::string_view> codeOfLoginLink(std::string_view text) {
    if (!text.starts_with(linkStart)) return std::nullopt;
    text.remove_prefix(linkStart.size());
    unsigned port = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), port);
    const std::size_t digits = static_cast<std::size_t>(end - text.data());
    // from_chars must succeed, so text[0] exists here. "8080" passes, while "08080" (leading
    // zero), "0", "65536" and a sixth digit are all refused.
    if (error != std::errc() || digits > 5 || text[0] == '0' || port == 0 || port > 65535) return std::nullopt;
    text.remove_prefix(digits);
    if (!text.starts_with(linkPath)) return std::nullopt;
    text.remove_prefix(linkPath.size());
    // The code must end the text, so a trailing '&' or '#' is refused; the returned view points
    // into the caller's `text`.
    if (text.size() != LoginCodes::codeLength || !std::ranges::all_of(text, isLowerHex)) return std::nullopt;
    return text;
}

}  // namespace pelnor
