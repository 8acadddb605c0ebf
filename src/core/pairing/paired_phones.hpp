#pragma once
// The phones paired with this computer. A phone trades a one-time pairing
// code (from the QR code) for a key: 256 random bits, given once, kept only
// as its SHA-256 with the name the phone proposed and where and when it was
// last seen. Kept across restarts in the history database where there is
// one. Each change is told as a state update (StateUpdate::pairedPhone,
// forgottenPhone): a phone paired, seen from a new address or after
// seenStepMs, or forgotten. Service thread only.

#include "clock.hpp"
#include "history/history_store.hpp"
#include "state_update.hpp"

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace pelnor {

class PairedPhones {
public:
    static constexpr std::size_t capacity = 64;         // a new phone beyond drops the one seen least recently
    static constexpr std::size_t nameBytes = 64;        // of a proposed name, cut on a character boundary
    static constexpr std::int64_t seenStepMs = 60'000;  // a phone's last sighting is written at most this often

    explicit PairedPhones(Clock& clock);

    // From now on changes go to `store` too (which must outlive this), and
    // what it kept is known again.
    void keepIn(HistoryStore& store);
    HistoryStore* store() const { return m_store; }
    // Where the changes are told from now on.
    void tellTo(StateUpdater told) { m_told = std::move(told); }

    // A new phone: its key (64 lowercase hex digits), which is nowhere kept.
    // `name` is the phone's proposal, as phoneName keeps it.
    std::string pair(std::string_view name, const std::string& address);

    // The name of the phone whose key this is, now seen at `address`; none
    // for a key not (or no longer) paired.
    std::optional<std::string> recognize(std::string_view key, const std::string& address);

    // The paired phones, the first paired first. A phone's keyHash is what
    // forget takes.
    std::vector<PairedPhone> list() const;
    // Its key stops working on its next request. False for an unknown one.
    bool forget(const std::string& keyHash);
    // The phone takes `name` by the rule of a proposed one (phoneName); a
    // name with nothing left after that rule keeps the old one. False for an
    // unknown phone.
    bool rename(const std::string& keyHash, std::string_view name);

private:
    std::int64_t nowMs() const { return m_clock.nowMicros() / 1000; }

    Clock& m_clock;
    HistoryStore* m_store = nullptr;
    StateUpdater m_told;
    std::vector<PairedPhone> m_phones;  // the first paired first
};

// The name a phone proposed as it is kept (see PairedPhones::pair): control
// characters dropped, spaces at either end too, cut to nameBytes; `fallback`
// when nothing is left.
std::string phoneName(std::string_view proposed, std::string_view fallback = "Phone");

}  // namespace pelnor
