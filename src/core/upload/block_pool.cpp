#include "upload/block_pool.hpp"

#include <algorithm>

namespace pelnor {

// While half the pool is free, a taker gets what it asks for (as much as
// there is); beyond, only the fewest, so that more uploads go on at once.
std::size_t BlockPool::share(std::size_t wanted, std::size_t fewest) const {
    const std::size_t free = m_limit - m_used;
    return free * 2 >= m_limit ? std::min(wanted, free) : fewest;
}

awaitable<BlockPool::Grant> BlockPool::take(std::size_t wanted, std::size_t fewest) {
    fewest = std::min(fewest, m_limit);
    wanted = std::max(wanted, fewest);
    if (m_waiting.empty() && m_limit - m_used >= fewest) {
        const std::size_t count = share(wanted, fewest);
        m_used += count;
        co_return Grant(*this, count);
    }
    net::steady_timer wake(m_loop, net::steady_timer::time_point::max());
    Waiter waiter{wanted, fewest, &wake};
    const auto place = m_waiting.insert(m_waiting.end(), &waiter);
    // However the wait ends, served or with the taker's frame destroyed (its
    // connection gone with the loop), nothing stays in the queue or taken.
    struct Leave {
        BlockPool& pool;
        Waiter& waiter;
        std::list<Waiter*>::iterator place;
        ~Leave() {
            if (waiter.queued) pool.m_waiting.erase(place);
            else if (waiter.granted > 0) pool.giveBack(waiter.granted);
        }
    } leave{*this, waiter, place};
    while (waiter.queued) co_await wake.async_wait(net::as_tuple(net::use_awaitable));
    co_return Grant(*this, std::exchange(waiter.granted, 0));
}

void BlockPool::giveBack(std::size_t count) {
    m_used -= count;
    serveWaiting();
}

// The first in line is served as soon as its fewest are free; those behind
// it wait, so a large request is never passed over for ever.
void BlockPool::serveWaiting() {
    while (!m_waiting.empty() && m_limit - m_used >= m_waiting.front()->fewest) {
        Waiter& first = *m_waiting.front();
        first.granted = share(first.wanted, first.fewest);
        m_used += first.granted;
        first.queued = false;
        m_waiting.pop_front();
        first.wake->cancel();
    }
}

}  // namespace pelnor
