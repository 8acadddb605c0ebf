#pragma once
// Memory that requests hold at once, shared by all of them. A holder asks
// before it grows and gives everything back when it ends, so what the
// service holds follows the bytes that arrived, never what a peer announced.
// Used on the service loop only: nothing is locked.

#include <cstddef>

namespace pelnor {

class MemoryBudget {
public:
    explicit MemoryBudget(std::size_t limit) : m_limit(limit) {}
    MemoryBudget(const MemoryBudget&) = delete;
    MemoryBudget& operator=(const MemoryBudget&) = delete;

    std::size_t limit() const { return m_limit; }
    std::size_t used() const { return m_used; }
    std::size_t left() const { return m_limit - m_used; }

    // One holder's part of the budget; given back when it ends.
    class Share {
    public:
        explicit Share(MemoryBudget& budget) : m_budget(budget) {}
        ~Share() { m_budget.m_used -= m_size; }
        Share(const Share&) = delete;
        Share& operator=(const Share&) = delete;

        // Holds `size` bytes from now on. False, holding what it held before,
        // when the budget cannot give that much.
        bool resize(std::size_t size) {
            if (size > m_size && size - m_size > m_budget.m_limit - m_budget.m_used) return false;
            m_budget.m_used = m_budget.m_used - m_size + size;
            m_size = size;
            return true;
        }
        std::size_t size() const { return m_size; }

    private:
        MemoryBudget& m_budget;
        std::size_t m_size = 0;
    };

private:
    std::size_t m_limit;
    std::size_t m_used = 0;
};

}  // namespace pelnor
