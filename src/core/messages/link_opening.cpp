/*
 * Decides whether a text from a paired sender is a web link to open. It refuses links that name a
 * user or lead to this computer, and paces openings per sender. leadsHere reads the host the way a
 * browser does: a bracketed IPv6 address, a host whose last label is a number parsed as IPv4 in
 * the browser's number forms, or a name folded and compared with localhost and the machine's host
 * name. Addresses are compared as 16-byte IPv6 values, with IPv4 mapped into ::ffff:0:0/96,
 * against loopback, the unspecified address and the computer's listed addresses. Any host that
 * cannot be read counts as leading here, so the link is refused.
 */
#include "messages/link_opening.hpp"

#include "http/origin.hpp"
#include "messages/uri_reference.hpp"
#include "net/system_sockets.hpp"
#include "text/normal_form.hpp"
#include "text/utf8.hpp"

#include <algorithm>
#include <array>
#include <cctype>
#include <optional>

namespace pelnor {
namespace {

// An IPv6 address; an IPv4 address as its IPv4-mapped form (::ffff:a.b.c.d).
using Address = std::array<unsigned char, 16>;

Address mapped(std::uint32_t ipv4) {
    Address address{};
    address[10] = address[11] = 0xff;
    for (int i = 0; i < 4; ++i) address[12 + i] = static_cast<unsigned char>(ipv4 >> (24 - 8 * i));
    return address;
}

std::optional<Address> parseAddress(const std::string& text) {
    in_addr v4{};
    // inet_pton writes network byte order, and ntohl converts it so that mapped's shifts take the
    // first octet first.
    if (inet_pton(AF_INET, text.c_str(), &v4) == 1) return mapped(ntohl(v4.s_addr));
    Address v6{};
    if (inet_pton(AF_INET6, text.c_str(), v6.data()) == 1) return v6;
    return std::nullopt;
}

bool isLoopbackOrAny(const Address& address) {
    static constexpr Address any{}, loopback{0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1};
    if (address == any || address == loopback) return true;
    // The first ten bytes are zero and the next two are 0xff, which is the IPv4-mapped prefix.
    const bool ipv4 = std::all_of(address.begin(), address.begin() + 10, [](unsigned char b) { return b == 0; }) &&
                      address[10] == 0xff && address[11] == 0xff;
    return ipv4 && (address[12] == 127 || address[12] == 0);  // 127.0.0.0/8, 0.0.0.0/8
}

// The authority of a web link: after the scheme and any slashes (a browser
// reads "http:host" and "http:///host" as "http://host"), up to the path,
// query or fragment.
std::string_view authorityOf(std::string_view uri) {
    uri.remove_prefix(std::min(uri.find(':') + 1, uri.size()));
    uri.remove_prefix(std::min(uri.find_first_not_of('/'), uri.size()));
    return uri.substr(0, uri.find_first_of("/?#"));
}

std::string percentDecoded(std::string_view text) {
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        // A '%' that is not followed by two hex digits is kept as it is.
        if (text[i] == '%' && i + 2 < text.size() && std::isxdigit(static_cast<unsigned char>(text[i + 1])) &&
            std::isxdigit(static_cast<unsigned char>(text[i + 2]))) {
            out.push_back(static_cast<char>(hexValue(text[i + 1]) * 16 + hexValue(text[i + 2])));
            i += 2;
        } else {
            out.push_back(text[i]);
        }
    }
    return out;
}

// A host name's letters as a browser compares them (see leadsHere).
std::string folded(std::string host) {
    // Only hosts containing non-ASCII bytes are normalised. Bytes still outside ASCII after that
    // are removed, so only the ASCII characters are compared.
    if (std::any_of(host.begin(), host.end(), [](char c) { return static_cast<unsigned char>(c) >= 0x80; })) {
        host = compatibilityNormalForm(host);
        // The three listed dot-like characters become '.' so that they separate labels as a
        // browser would.
        for (const std::string_view stop : {"\u3002", "\uFF0E", "\uFF61"}) {
            for (std::size_t at = host.find(stop); at != std::string::npos; at = host.find(stop, at))
                host.replace(at, stop.size(), ".");
        }
        std::erase_if(host, [](char c) { return static_cast<unsigned char>(c) >= 0x80; });
    }
    std::transform(host.begin(), host.end(), host.begin(), [](unsigned char c) { return std::tolower(c); });
    return host;
}

// One part of an IPv4 host as a browser reads it: "0x" hexadecimal, a
// leading 0 octal, else decimal. None when it is no number or past 2^32.
std::optional<std::uint64_t> ipv4Part(std::string_view part) {
    if (part.empty()) return std::nullopt;
    unsigned radix = 10;
    // For example, "0x7f" gives 127 and "010" gives 8. "08" gives none because 8 is not an octal
    // digit, and a lone "0" is read as decimal.
    if (part.size() >= 2 && part[0] == '0' && (part[1] == 'x' || part[1] == 'X')) {
        radix = 16;
        part.remove_prefix(2);
    } else if (part.size() >= 2 && part[0] == '0') {
        radix = 8;
        part.remove_prefix(1);
    }
    std::uint64_t value = 0;
    for (const char c : part) {
        const bool digit = radix == 16 ? std::isxdigit(static_cast<unsigned char>(c)) != 0
                                       : c >= '0' && c < static_cast<char>('0' + radix);
        if (!digit) return std::nullopt;
        value = value * radix + static_cast<unsigned>(hexValue(c));
        // The value is checked after every digit, so it stays far from 64-bit overflow however
        // many digits follow.
        if (value > 0xffffffffULL) return std::nullopt;
    }
    return value;
}

// Whether a browser reads `host` as IPv4: its last label is a number.
bool endsInANumber(std::string_view host) {
    if (host.ends_with('.')) host.remove_suffix(1);
    // With no dot, rfind returns npos and + 1 gives 0, so the whole host is the last label. For
    // example, "a.0x1F" counts as a number and "a.com" does not.
    const std::string_view last = host.substr(host.rfind('.') + 1);
    if (!last.empty() && std::all_of(last.begin(), last.end(), [](char c) { return c >= '0' && c <= '9'; }))
        return true;
    return last.size() >= 2 && last[0] == '0' && (last[1] == 'x' || last[1] == 'X') &&
           std::all_of(last.begin() + 2, last.end(),
                       [](char c) { return std::isxdigit(static_cast<unsigned char>(c)); });
}

// An IPv4 host in a browser's reading: one to four parts, the last filling
// the bytes the others leave. None when a browser refuses it.
std::optional<std::uint32_t> ipv4Host(std::string_view host) {
    if (host.ends_with('.')) host.remove_suffix(1);
    std::vector<std::uint64_t> parts;
    for (;;) {
        const std::size_t dot = host.find('.');
        const auto part = ipv4Part(host.substr(0, dot));
        // Any part that is not a number, or a fifth part, refuses the whole host.
        if (!part || parts.size() == 4) return std::nullopt;
        parts.push_back(*part);
        if (dot == std::string_view::npos) break;
        host.remove_prefix(dot + 1);
    }
    std::uint64_t address = 0;
    for (std::size_t i = 0; i + 1 < parts.size(); ++i) {
        if (parts[i] > 255) return std::nullopt;
        address |= parts[i] << (8 * (3 - i));
    }
    // The last part must fit the bytes the other parts leave, which is below 2^24 with two parts.
    // For example, "127.1" gives 0x7f000000 + 1, which is 127.0.0.1.
    if (parts.back() >= (std::uint64_t{1} << (8 * (5 - parts.size())))) return std::nullopt;
    return static_cast<std::uint32_t>(address + parts.back());
}

bool isOwn(const Address& address, const ThisComputer& computer) {
    // An own address that does not parse yields nullopt and never compares equal.
    return std::any_of(computer.addresses.begin(), computer.addresses.end(),
                       [&](const std::string& own) { return parseAddress(own) == address; });
}

}  // namespace

bool namesAUser(std::string_view uri) { return authorityOf(uri).find('@') != std::string_view::npos; }

bool leadsHere(std::string_view uri, const ThisComputer& computer) {
    std::string_view authority = authorityOf(uri);
    // Only the part after the last '@' is taken as the host and port.
    authority.remove_prefix(authority.rfind('@') + 1);  // npos + 1 is 0

    if (authority.starts_with('[')) {
        const std::size_t close = authority.find(']');
        // An unclosed bracket counts as leading here.
        if (close == std::string_view::npos) return true;
        // A zone such as "%eth0" makes inet_pton fail, and the host then counts as here.
        const auto address = parseAddress(std::string(authority.substr(1, close - 1)));  // a zone: no address
        return !address || isLoopbackOrAny(*address) || isOwn(*address, computer);
    }

    // The port is cut at the first ':', then the host is percent-decoded and folded.
    std::string host = folded(percentDecoded(authority.substr(0, authority.find(':'))));
    if (host.empty() || host.find_first_of(" #%/:<>?@[\\]^|") != std::string::npos ||
        std::any_of(host.begin(), host.end(), [](unsigned char c) { return c < 0x20 || c == 0x7f; }))
        return true;  // no host a browser reads
    if (endsInANumber(host)) {
        const auto ipv4 = ipv4Host(host);
        return !ipv4 || isLoopbackOrAny(mapped(*ipv4)) || isOwn(mapped(*ipv4), computer);
    }
    // The trailing dot is removed so that "localhost." matches "localhost".
    if (host.ends_with('.')) host.pop_back();
    const std::string machine = folded(computer.hostName);
    // The empty check keeps an unknown host name from matching anything.
    return host == "localhost" || host.ends_with(".localhost") ||
           (!machine.empty() && (host == machine || host == machine + ".local"));
}

LinkOpening::LinkOpening(Clock& clock, std::function<ThisComputer()> computer)
    : m_clock(clock), m_computer(std::move(computer)) {}

std::optional<std::string> LinkOpening::toOpen(const Sender& sender, bool setting, std::string_view text) {
    if (!setting || !sender.paired()) return std::nullopt;
    auto link = linkToOpen(text);
    if (!link || namesAUser(*link) || leadsHere(*link, m_computer())) return std::nullopt;
    const std::int64_t now = m_clock.nowMicros();
    // Openings from the same sender within pauseMicros of the last one are refused.
    const auto recent = [now](std::int64_t opened) { return now - opened < pauseMicros; };
    // A known sender inside the pause is refused; otherwise its time is updated and the link goes
    // out.
    if (const auto last = m_lastOpened.find(sender.address); last != m_lastOpened.end()) {
        if (recent(last->second)) return std::nullopt;
        last->second = now;
        return link;
    }
    // When the table holds senders entries, entries outside the pause are swept out. If it is
    // still full, a new sender is refused until one of them expires.
    if (m_lastOpened.size() >= senders)
        std::erase_if(m_lastOpened, [&](const auto& entry) { return !recent(entry.second); });
    if (m_lastOpened.size() >= senders) return std::nullopt;
    m_lastOpened.emplace(sender.address, now);
    return link;
}

ThisComputer thisComputer(const InterfaceLister& listInterfaces) {
    ThisComputer computer{.hostName = machineHostName()};
    try {
        // If the listing throws, the addresses stay as collected so far, and only loopback and the
        // host name protect against links leading here.
        for (const NetInterface& interface : listInterfaces())
            for (const NetAddress& address : interface.addresses) computer.addresses.push_back(address.text);
    } catch (const std::exception&) {
        // No listing: the loopback forms and the host name still count.
    }
    return computer;
}

}  // namespace pelnor
