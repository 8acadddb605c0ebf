#pragma once
// Short-lived download links for shared items. A browser's own download (the
// phone's download manager) cannot send the phone's key, so a paired page
// asks for a link first: a random token bound to one item and to the phone
// it was given to, good for starting and resuming downloads of that item
// for `lifetime`, then dead. No lasting secret ever stands in an address.
// Service thread only.

#include "clock.hpp"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace pelnor {

class ShareLinks {
public:
    static constexpr std::int64_t lifetimeMicros = 60'000'000;
    static constexpr std::size_t capacity = 1024;  // links alive at once; beyond, the oldest goes

    explicit ShareLinks(Clock& clock) : m_clock(clock) {}

    // A new token (32 hex digits) for the item `itemId`, given to the phone
    // whose key hashes to `keyHash`.
    std::string issue(std::string itemId, std::string keyHash);

    // The key hash of the phone a live token for `itemId` was given to;
    // none for a token unknown, dead, or given for another item. Tokens are
    // compared in constant time.
    std::optional<std::string> holder(std::string_view token, std::string_view itemId);

private:
    struct Link {
        std::string token;
        std::string itemId;
        std::string keyHash;
        std::int64_t issuedMicros = 0;
    };
    void dropDead();

    Clock& m_clock;
    std::vector<Link> m_links;  // the oldest first
};

}  // namespace pelnor
