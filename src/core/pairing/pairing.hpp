#pragma once
// Pairing: what the service keeps to tell a paired phone from anyone else.
// The QR codes carry a one-time pairing code ("…/send#pair=<code>"), which
// the send page trades once for a key (POST /pair); the key then comes with
// each of the phone's requests in X-Pelnor-Key. Service thread only, but for
// the codes (any thread: the window shows them).

#include "clock.hpp"
#include "desktop/login_codes.hpp"
#include "pairing/accepted_senders.hpp"
#include "pairing/guess_limits.hpp"
#include "pairing/paired_phones.hpp"

#include <chrono>
#include <string>
#include <string_view>

namespace pelnor {

struct Pairing {
    static constexpr auto codeLifetime = std::chrono::minutes(10);
    static constexpr std::size_t heldCodes = 8;  // the last QR codes shown

    explicit Pairing(Clock& clock)
        : codes(clock, codeLifetime, heldCodes), phones(clock), accepted(clock), limits(clock) {}

    LoginCodes codes;  // each good once, within codeLifetime
    PairedPhones phones;
    AcceptedSenders accepted;  // addresses that send without pairing and without asking
    GuessLimits limits;        // for wrong keys and wrong codes alike
};

// The send page's address with a pairing code: "<sendUrl>#pair=<code>".
std::string pairingLinkFor(std::string_view sendUrl, std::string_view code);

}  // namespace pelnor
