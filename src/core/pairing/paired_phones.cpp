/*
 * Keeps the paired phones in a vector in pairing order, each known by the hash of its key, and
 * sends each change to the history store and the updater when they are set. pair creates a key and
 * returns it once. recognize finds a phone by hashing the key it is given, and forget and rename
 * act on a key hash. phoneName cleans proposed names for both pair and rename.
 */
#include "pairing/paired_phones.hpp"

#include "net/secure_random.hpp"
#include "net/sha256.hpp"
#include "text/utf8_start.hpp"

#include <algorithm>

namespace pelnor {

std::string phoneName(std::string_view proposed, std::string_view fallback) {
    std::string name;
    for (const char c : proposed) {
        const auto u = static_cast<unsigned char>(c);
        // Bytes below 0x20 and DEL are dropped; bytes from 0x80 up stay, so UTF-8 passes through.
        if (u >= 0x20 && u != 0x7f) name += c;
    }
    std::string_view kept = name;
    // Leading spaces go before the cut, so they use none of the byte budget; for an all-space name
    // find_first_not_of gives npos, which min clamps to the size, leaving the view empty.
    kept.remove_prefix(std::min(kept.find_first_not_of(' '), kept.size()));
    // The cut may leave a space at the end, so trailing spaces are stripped after it.
    kept = utf8Start(kept, PairedPhones::nameBytes);
    // For "ab  ", find_last_not_of(' ') is 1, so 4 - 2 = 2 bytes are removed.
    kept.remove_suffix(kept.size() - (kept.find_last_not_of(' ') + 1));  // npos + 1 is 0: all of it
    return kept.empty() ? std::string(fallback) : std::string(kept);
}

PairedPhones::PairedPhones(Clock& clock) : m_clock(clock) {}

void PairedPhones::keepIn(HistoryStore& store) {
    m_store = &store;
    m_phones = store.pairedPhones();
}

std::string PairedPhones::pair(std::string_view name, const std::string& address) {
    // 32 random bytes give 64 hex digits; only their hash is stored and the key itself is
    // returned.
    std::string key = randomHex(32);
    // At capacity the phone seen least recently is forgotten first, and the store and updater are
    // told.
    if (m_phones.size() >= capacity) {
        const auto least = std::min_element(m_phones.begin(), m_phones.end(),
                                            [](const auto& a, const auto& b) { return a.lastSeenMs < b.lastSeenMs; });
        forget(std::string(least->keyHash));  // a copy: the row it names goes
    }
    const std::int64_t now = nowMs();
    // Both time fields start at now.
    m_phones.push_back({sha256Hex(key), phoneName(name), address, now, now});
    if (m_store) m_store->keepPairedPhone(m_phones.back());
    if (m_told) m_told({.pairedPhone = m_phones.back()});
    return key;
}

std::optional<std::string> PairedPhones::recognize(std::string_view key, const std::string& address) {
    // Compared as hashes: equal hashes are equal keys, and a hash's first
    // differing digit tells nothing of the key.
    const std::string hash = sha256Hex(key);
    const auto phone = std::find_if(m_phones.begin(), m_phones.end(), [&](const auto& p) { return p.keyHash == hash; });
    if (phone == m_phones.end()) return std::nullopt;
    const std::int64_t now = nowMs();
    // The in-memory copy is updated on every sighting; the store and updater hear of it only for a
    // new address or a gap of at least seenStepMs since the previous sighting.
    const bool tell = phone->lastAddress != address || now - phone->lastSeenMs >= seenStepMs;
    phone->lastAddress = address;
    phone->lastSeenMs = now;
    if (!tell) return phone->name;
    if (m_store) m_store->keepPairedPhone(*phone);
    if (m_told) m_told({.pairedPhone = *phone});
    return phone->name;
}

// Returned by value, so the caller's list does not change with later pairings or removals.
std::vector<PairedPhone> PairedPhones::list() const { return m_phones; }

bool PairedPhones::forget(const std::string& keyHash) {
    const auto phone =
        std::find_if(m_phones.begin(), m_phones.end(), [&](const auto& p) { return p.keyHash == keyHash; });
    if (phone == m_phones.end()) return false;
    m_phones.erase(phone);
    if (m_store) m_store->forgetPairedPhone(keyHash);
    if (m_told) m_told({.forgottenPhone = keyHash});
    return true;
}

bool PairedPhones::rename(const std::string& keyHash, std::string_view name) {
    const auto phone = std::ranges::find(m_phones, keyHash, &PairedPhone::keyHash);
    if (phone == m_phones.end()) return false;
    // The old name is the fallback, so a name that cleans to nothing keeps it; an unchanged name
    // returns true without a write.
    const std::string kept = phoneName(name, phone->name);
    if (kept == phone->name) return true;
    phone->name = kept;
    if (m_store) m_store->keepPairedPhone(*phone);
    if (m_told) m_told({.pairedPhone = *phone});
    return true;
}

}  // namespace pelnor
