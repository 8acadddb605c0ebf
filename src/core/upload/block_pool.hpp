#pragma once
// The memory uploads read into, shared by all of them: at most a fixed
// number of blocks in use at once. An upload asks for the blocks it would
// like and the fewest it can work with; while half the pool is free it gets
// all it asks for, beyond only the fewest, and when not even the fewest are
// free it waits its turn (first come, first served) and reads nothing
// meanwhile, so TCP holds its sender back. What an upload got it keeps to
// its end. Used on the service loop only: nothing is locked.

#include "net/beast.hpp"

#include <cstddef>
#include <list>
#include <utility>

namespace pelnor {

class BlockPool {
public:
    BlockPool(net::io_context::executor_type loop, std::size_t blocks) : m_loop(loop), m_limit(blocks) {}
    BlockPool(const BlockPool&) = delete;
    BlockPool& operator=(const BlockPool&) = delete;

    std::size_t limit() const { return m_limit; }
    std::size_t used() const { return m_used; }
    std::size_t waiting() const { return m_waiting.size(); }

    // Blocks taken from the pool; given back when it ends.
    class Grant {
    public:
        Grant(BlockPool& pool, std::size_t count) : m_pool(&pool), m_count(count) {}
        Grant(Grant&& other) noexcept : m_pool(other.m_pool), m_count(std::exchange(other.m_count, 0)) {}
        Grant& operator=(Grant&&) = delete;
        Grant(const Grant&) = delete;
        Grant& operator=(const Grant&) = delete;
        ~Grant() {
            if (m_count > 0) m_pool->giveBack(m_count);
        }
        std::size_t count() const { return m_count; }

    private:
        BlockPool* m_pool;
        std::size_t m_count;
    };

    // Up to `wanted` blocks, at least `fewest` (no more than the pool has),
    // once that many are free and everyone who asked before has been served.
    awaitable<Grant> take(std::size_t wanted, std::size_t fewest);

private:
    struct Waiter {
        std::size_t wanted;
        std::size_t fewest;
        net::steady_timer* wake;
        bool queued = true;
        std::size_t granted = 0;
    };

    std::size_t share(std::size_t wanted, std::size_t fewest) const;
    void giveBack(std::size_t count);
    void serveWaiting();

    net::io_context::executor_type m_loop;
    std::size_t m_limit;
    std::size_t m_used = 0;
    std::list<Waiter*> m_waiting;  // in order of asking; each lives in its taker's frame
};

}  // namespace pelnor
