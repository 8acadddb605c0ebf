#pragma once
// The addresses whose sends are accepted without pairing and without asking:
// the user chose "Always accept from <address>". Kept like the paired phones,
// in the history database where there is one, and removable. Each change is
// told as a state update (StateUpdate::acceptedSender, forgottenSender).
// Service thread only.

#include "clock.hpp"
#include "history/history_store.hpp"
#include "state_update.hpp"

#include <cstddef>
#include <string>
#include <utility>
#include <vector>

namespace pelnor {

class AcceptedSenders {
public:
    static constexpr std::size_t capacity = 64;  // a new address beyond drops the one accepted first

    explicit AcceptedSenders(Clock& clock) : m_clock(clock) {}

    // From now on changes go to `store` too (which must outlive this), and
    // what it kept is known again.
    void keepIn(HistoryStore& store);
    // Where the changes are told from now on.
    void tellTo(StateUpdater told) { m_told = std::move(told); }

    bool contains(const std::string& address) const;
    // Accepts `address` from now on; an address accepted before keeps its place.
    void accept(const std::string& address);
    // The first accepted first.
    const std::vector<AcceptedSender>& list() const { return m_senders; }
    // False for an address not accepted.
    bool forget(const std::string& address);

private:
    Clock& m_clock;
    HistoryStore* m_store = nullptr;
    StateUpdater m_told;
    std::vector<AcceptedSender> m_senders;  // the first accepted first
};

}  // namespace pelnor
