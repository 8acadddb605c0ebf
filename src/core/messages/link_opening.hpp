#pragma once
// Which received links the desktop opens without the user's click. A link is
// opened on its own only when
//   - the link setting is on and the sender is a paired phone;
//   - it leads to another computer: its host is not this one (see
//     leadsHere) and it carries no user name or password ("user:pw@",
//     "user@"), which could log the browser in somewhere;
//   - the sender has had no link opened in the last 2 s (by its address).
// Every other link is listed and forwarded like any text. Service thread only.

#include "clock.hpp"
#include "net/interfaces.hpp"
#include "sender.hpp"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace pelnor {

// What names this computer besides the loopback forms: the addresses of its
// interfaces (as listNetInterfaces gives them) and its host name.
struct ThisComputer {
    std::vector<std::string> addresses;
    std::string hostName;
};

// Whether the web link `uri` (a link linkToOpen gave) leads to this
// computer, as a browser reads its host: percent escapes decoded, letters
// folded (NFKC, then ASCII lower case; the ideographic full stops are dots;
// any other non-ASCII character is left out), a trailing dot dropped. Then
// "localhost" and names under ".localhost", the host name (also with
// ".local"), IPv4 in any form a browser takes ("2130706433", "0x7f.1",
// "0177.0.0.1": the address 127.0.0.0/8 or 0.0.0.0/8), the IPv6 literals
// [::1] and [::], IPv4-mapped IPv6 of those, and any address of
// `computer`'s interfaces all lead here; so does a host a browser cannot
// read (an empty one, a number past its range), which no link may have.
bool leadsHere(std::string_view uri, const ThisComputer& computer);

// Whether the web link carries a user name or password.
bool namesAUser(std::string_view uri);

class LinkOpening {
public:
    static constexpr std::int64_t pauseMicros = 2'000'000;  // between two links opened for one sender
    static constexpr std::size_t senders = 1024;            // whose last opening is remembered

    // `computer` is asked for this computer's names at each link that would
    // otherwise open (the interfaces change as networks come and go).
    LinkOpening(Clock& clock, std::function<ThisComputer()> computer);

    // The link to open now for `text` from `sender` (see linkToOpen), or
    // none; when there is one, the sender's next link waits for the pause.
    // When `senders` addresses all had a link opened within the pause, a new
    // address's links are not opened. `setting`: the user's link setting.
    // Throws UriError when a text that looks like a link cannot be parsed,
    // only where it could have opened.
    std::optional<std::string> toOpen(const Sender& sender, bool setting, std::string_view text);

private:
    Clock& m_clock;
    std::function<ThisComputer()> m_computer;
    std::unordered_map<std::string, std::int64_t> m_lastOpened;  // by address, microseconds
};

// This computer's names now: listInterfaces' addresses (none when it fails)
// and the system's host name.
ThisComputer thisComputer(const InterfaceLister& listInterfaces);

}  // namespace pelnor
