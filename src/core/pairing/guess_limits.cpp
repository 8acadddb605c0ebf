/*
 * Keeps one record of wrong tries per address: mayTry compares the clock with the record's
 * next-try time, wrong advances the window count and sets that time, and makeRoom bounds the map
 * before a new address goes in.
 */
#include "pairing/guess_limits.hpp"

#include <algorithm>

namespace pelnor {

GuessLimits::GuessLimits(Clock& clock) : m_clock(clock) {}

bool GuessLimits::mayTry(const std::string& address) {
    const auto tries = m_tries.find(address);
    return tries == m_tries.end() || m_clock.nowMicros() >= tries->second.nextTry;
}

void GuessLimits::wrong(const std::string& address) {
    const std::int64_t now = m_clock.nowMicros();
    // Room is made only for a new address, before operator[] inserts it.
    if (!m_tries.contains(address)) makeRoom(now);
    Tries& tries = m_tries[address];
    // A fresh record, or one whose window began a minute or more ago, starts a new window: wrong
    // tries at 0 s and at 70 s each count as the first of their window.
    if (tries.wrongInWindow == 0 || now - tries.windowStart >= windowMicros) {
        tries.windowStart = now;
        tries.wrongInWindow = 0;
    }
    ++tries.wrongInWindow;
    // Wrong tries 1 to 9 of a window wait pauseMicros; the 10th and any later one wait
    // blockMicros.
    tries.nextTry = now + (tries.wrongInWindow >= triesInWindow ? blockMicros : pauseMicros);
}

void GuessLimits::makeRoom(std::int64_t now) {
    if (m_tries.size() < addresses) return;
    // Forgotten first: addresses whose wait and minute are both over.
    std::erase_if(m_tries, [now](const auto& entry) {
        return now >= entry.second.nextTry && now - entry.second.windowStart >= windowMicros;
    });
    if (m_tries.size() < addresses) return;
    // Still full after removing expired records: the one whose wait ends soonest goes, freeing
    // exactly one slot.
    const auto first = std::min_element(m_tries.begin(), m_tries.end(), [](const auto& a, const auto& b) {
        return a.second.nextTry < b.second.nextTry;
    });
    m_tries.erase(first);
}

}  // namespace pelnor
