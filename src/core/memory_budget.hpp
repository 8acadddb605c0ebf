#pragma once
// Memory that requests hold at once, shared by all of them. A holder asks
// before it grows and gives everything back when it ends, so what the
// service holds follows the bytes that arrived, never what a peer announced.
// Holders may name a key (the peer's address): the holders of one key
// together get at most a part of the budget, so one peer cannot take it all.
// Used on the service loop only: nothing is locked.

#include <cstddef>
#include <map>
#include <string>
#include <utility>

namespace pelnor {

class MemoryBudget {
public:
    // `limit` bytes in all, at most `keyLimit` of them to the holders of one key.
    explicit MemoryBudget(std::size_t limit, std::size_t keyLimit = static_cast<std::size_t>(-1))
        : m_limit(limit), m_keyLimit(keyLimit) {}
    MemoryBudget(const MemoryBudget&) = delete;
    MemoryBudget& operator=(const MemoryBudget&) = delete;

    std::size_t limit() const { return m_limit; }
    std::size_t used() const { return m_used; }
    std::size_t left() const { return m_limit - m_used; }
    // What the holders of `key` hold together.
    std::size_t used(const std::string& key) const {
        const auto it = m_usedByKey.find(key);
        return it == m_usedByKey.end() ? 0 : it->second;
    }

    // One holder's part of the budget; given back when it ends.
    class Share {
    public:
        explicit Share(MemoryBudget& budget, std::string key = {}) : m_budget(budget), m_key(std::move(key)) {}
        ~Share() { resize(0); }
        Share(const Share&) = delete;
        Share& operator=(const Share&) = delete;

        // Holds `size` bytes from now on. False, holding what it held before,
        // when the budget, or its key's part of it, cannot give that much.
        bool resize(std::size_t size) {
            const std::size_t keyHeld = m_budget.used(m_key);
            if (size > m_size) {
                const std::size_t more = size - m_size;
                if (more > m_budget.left() || more > m_budget.m_keyLimit - keyHeld) return false;
            }
            m_budget.m_used = m_budget.m_used - m_size + size;
            if (const std::size_t nowHeld = keyHeld - m_size + size; nowHeld > 0) m_budget.m_usedByKey[m_key] = nowHeld;
            else m_budget.m_usedByKey.erase(m_key);
            m_size = size;
            return true;
        }
        std::size_t size() const { return m_size; }

    private:
        MemoryBudget& m_budget;
        std::string m_key;
        std::size_t m_size = 0;
    };

private:
    std::size_t m_limit;
    std::size_t m_keyLimit;
    std::size_t m_used = 0;
    std::map<std::string, std::size_t> m_usedByKey;
};

}  // namespace pelnor
