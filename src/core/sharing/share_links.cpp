/*
 * Keeps the issued tokens in a vector, oldest first, and drops expired ones before every issue or
 * lookup, so a lookup only ever matches a live link.
 */
#include "sharing/share_links.hpp"

#include "net/secure_random.hpp"

#include <algorithm>

namespace pelnor {

void ShareLinks::dropDead() {
    const std::int64_t now = m_clock.nowMicros();
    std::erase_if(m_links, [now](const Link& link) { return now - link.issuedMicros >= lifetimeMicros; });
}

std::string ShareLinks::issue(std::string itemId, std::string keyHash) {
    dropDead();
    if (m_links.size() >= capacity) m_links.erase(m_links.begin());
    m_links.push_back({randomHex(16), std::move(itemId), std::move(keyHash), m_clock.nowMicros()});
    return m_links.back().token;
}

std::optional<std::string> ShareLinks::holder(std::string_view token, std::string_view itemId) {
    dropDead();
    const Link* found = nullptr;
    for (const Link& link : m_links) {
        // No early break: every link is compared, so the time taken does not depend on where a
        // matching token sits; the last match wins.
        if (equalInConstantTime(link.token, token)) found = &link;
    }
    if (!found || found->itemId != itemId) return std::nullopt;
    return found->keyHash;
}

}  // namespace pelnor
