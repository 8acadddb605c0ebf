/*
 * Reader reads one text in a single pass: parse takes an optional scheme, then an authority after
 * "//", then path with query and fragment, and sends each piece through encode, which keeps valid
 * escapes and percent-encodes disallowed bytes. authority splits the user part, host and port, and
 * checks a bracketed IPv6 host with inet_pton. Every fault goes through fail, which throws
 * UriError with a 1-based position. linkToOpen combines the substring test of looksLikeLink with a
 * full parse and accepts only an http or https result from a text without blanks or controls.
 */
#include "messages/uri_reference.hpp"

#include "net/system_sockets.hpp"

#include <algorithm>
#include <cctype>

namespace pelnor {
namespace {

// The cast matters: std::isxdigit on a negative char, as a non-ASCII byte may be, is undefined.
bool isHex(char c) { return std::isxdigit(static_cast<unsigned char>(c)) != 0; }

class Reader {
public:
    explicit Reader(std::string_view text) : m_text(text) {}

    std::string parse() {
        std::string out;
        std::size_t pos = 0;

        // A ':' starts a scheme only when it comes before any '/', '?' or '#': in "a/b:c" the '/'
        // comes first, so the whole text is read as a path.
        const std::size_t colon = m_text.find_first_of(":/?#");
        if (colon != std::string_view::npos && m_text[colon] == ':' && isScheme(m_text.substr(0, colon))) {
            std::string scheme(m_text.substr(0, colon));
            std::transform(scheme.begin(), scheme.end(), scheme.begin(),
                           [](unsigned char c) { return std::tolower(c); });
            out = scheme + ":";
            pos = colon + 1;
        }

        if (m_text.substr(pos).starts_with("//")) {
            pos += 2;
            // The authority runs to the next '/', '?' or '#'; min turns npos into the text's end.
            const std::size_t end = std::min(m_text.find_first_of("/?#", pos), m_text.size());
            out += "//" + authority(pos, end);
            pos = end;
        }

        // Path and query; the fragment starts at the first '#', later ones are data.
        const std::size_t hash = std::min(m_text.find('#', pos), m_text.size());
        out += encode(pos, hash);
        // Later '#' characters in the fragment become %23, since encode lists '#' as disallowed.
        if (hash < m_text.size()) out += "#" + encode(hash + 1, m_text.size());
        return out;
    }

private:
    static bool isScheme(std::string_view text) {
        if (text.empty() || !std::isalpha(static_cast<unsigned char>(text[0]))) return false;
        return std::all_of(text.begin(), text.end(), [](char c) {
            return std::isalnum(static_cast<unsigned char>(c)) || c == '+' || c == '-' || c == '.';
        });
    }

    // The position is 1-based and the whole text is quoted, so the first character is reported as
    // character 1.
    [[noreturn]] void fail(const std::string& what, std::size_t at) const {
        throw UriError(what + " at character " + std::to_string(at + 1) + " of \"" + std::string(m_text) + "\"");
    }

    // [userinfo "@"] host [":" port], host a bracketed IPv6 (or IPvFuture) literal or a name.
    std::string authority(std::size_t begin, std::size_t end) {
        std::string out;
        // The last '@' ends the user part: in "a@b@c" the user part is "a@b", copied as is since
        // '@' is not encoded, and the host is "c".
        const std::size_t at = m_text.substr(begin, end - begin).rfind('@');
        std::size_t host = begin;
        if (at != std::string_view::npos) {
            out = encode(begin, begin + at) + "@";
            host = begin + at + 1;
        }

        std::size_t portColon = std::string_view::npos;
        // Only a '[' at the host's start makes it an IP literal; one elsewhere is percent-encoded.
        if (host < end && m_text[host] == '[') {
            const std::size_t close = m_text.substr(host, end - host).find(']');
            if (close == std::string_view::npos) fail("Unterminated IPv6 address", host);
            const std::size_t closing = host + close;
            checkIpLiteral(host + 1, closing);
            out += std::string(m_text.substr(host, closing + 1 - host));
            // After ']' only a port may follow: "[::1]x" fails, "[::1]:80" takes ":80".
            if (closing + 1 < end) {
                if (m_text[closing + 1] != ':') fail("Invalid character after IPv6 address", closing + 1);
                portColon = closing + 1;
            }
        } else {
            // The last ':' of a name host starts the port: "h:80" gives host "h" and port "80";
            // "h:" keeps an empty port.
            const std::size_t colon = m_text.substr(host, end - host).rfind(':');
            portColon = colon == std::string_view::npos ? colon : host + colon;
            out += encode(host, portColon == std::string_view::npos ? end : portColon);
        }

        if (portColon != std::string_view::npos) {
            // Each port character must be a digit; an empty port passes and its ':' is kept.
            for (std::size_t i = portColon + 1; i < end; ++i)
                if (!std::isdigit(static_cast<unsigned char>(m_text[i]))) fail("Invalid port", i);
            out += std::string(m_text.substr(portColon, end - portColon));
        }
        return out;
    }

    void checkIpLiteral(std::size_t begin, std::size_t end) const {
        std::string_view literal = m_text.substr(begin, end - begin);
        // An IPvFuture literal ("v1.x") is taken without a check.
        if (!literal.empty() && (literal[0] == 'v' || literal[0] == 'V')) return;  // a future address format
        // A zone ("%25eth0") is cut off before inet_pton, which reads only the address.
        const std::size_t zone = literal.find("%25");
        const std::string address(literal.substr(0, zone));
        in6_addr parsed{};
        if (inet_pton(AF_INET6, address.c_str(), &parsed) != 1) fail("Invalid IPv6 address", begin);
    }

    // The bytes in [begin, end) with escapes checked and disallowed bytes encoded.
    std::string encode(std::size_t begin, std::size_t end) const {
        static constexpr char digits[] = "0123456789ABCDEF";
        std::string out;
        out.reserve(end - begin);
        for (std::size_t i = begin; i < end; ++i) {
            const char c = m_text[i];
            const auto u = static_cast<unsigned char>(c);
            if (c == '%') {
                // An escape needs two hex digits inside the range: "%4" or a '%' at the end fails,
                // "%4g" too.
                if (i + 2 >= end || !isHex(m_text[i + 1]) || !isHex(m_text[i + 2])) fail("Invalid percent escape", i);
                out.append(m_text.substr(i, 3));
                i += 2;
            } else if (u <= 0x20 || u >= 0x7f || std::string_view("\"<>\\^`{|}[]#").find(c) != std::string_view::npos) {
                out.push_back('%');
                out.push_back(digits[u >> 4]);
                out.push_back(digits[u & 0xf]);
            } else {
                out.push_back(c);
            }
        }
        return out;
    }

    std::string_view m_text;
};

}  // namespace

// A new Reader for each call; it holds only a view of `text`, which lives through the call.
std::string parseUriReference(std::string_view text) { return Reader(text).parse(); }

bool looksLikeLink(std::string_view text) {
    return text.find("http://") != std::string_view::npos || text.find("https://") != std::string_view::npos;
}

std::optional<std::string> linkToOpen(std::string_view text) {
    if (!looksLikeLink(text)) return std::nullopt;
    // Parsing comes before the blank check, so a text with words around a link can still throw
    // UriError.
    std::string uri = parseUriReference(text);
    // Checked on the original text, because the parse has turned blanks and controls into %20 and
    // the like.
    const bool plain = std::none_of(text.begin(), text.end(), [](char c) {
        const auto u = static_cast<unsigned char>(c);
        return u <= 0x20 || u == 0x7f;
    });
    // The scheme is checked in the parsed form, where it is in lower case; a relative or
    // other-scheme result answers none.
    if (!plain || !(uri.starts_with("http:") || uri.starts_with("https:"))) return std::nullopt;
    return uri;
}

}  // namespace pelnor
