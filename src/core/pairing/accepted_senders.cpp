/*
 * Keeps the accepted addresses in memory and sends each change to the store and the updater, when
 * they are set.
 */
#include "pairing/accepted_senders.hpp"

#include <algorithm>

namespace pelnor {

void AcceptedSenders::keepIn(HistoryStore& store) {
    m_store = &store;
    // The in-memory list is replaced by what the store holds, so anything accepted before this
    // call is dropped from memory.
    m_senders = store.acceptedSenders();
}

bool AcceptedSenders::contains(const std::string& address) const {
    return std::ranges::any_of(m_senders, [&](const AcceptedSender& s) { return s.address == address; });
}

void AcceptedSenders::accept(const std::string& address) {
    if (contains(address)) return;
    // At capacity the oldest entry is removed through forget, so the store and updater hear of its
    // removal before the new addition.
    if (m_senders.size() >= capacity) forget(m_senders.front().address);
    // The time is stored in milliseconds, derived from the clock's microseconds.
    m_senders.push_back({address, m_clock.nowMicros() / 1000});
    if (m_store) m_store->keepAcceptedSender(m_senders.back());
    if (m_told) m_told({.acceptedSender = m_senders.back()});
}

bool AcceptedSenders::forget(const std::string& address) {
    const auto sender = std::ranges::find(m_senders, address, &AcceptedSender::address);
    if (sender == m_senders.end()) return false;
    m_senders.erase(sender);
    if (m_store) m_store->forgetAcceptedSender(address);
    if (m_told) m_told({.forgottenSender = address});
    return true;
}

}  // namespace pelnor
