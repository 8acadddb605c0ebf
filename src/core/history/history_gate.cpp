#include "history/history_gate.hpp"

#include <optional>

namespace pelnor {

struct HistoryGate::Waiter {
    explicit Waiter(net::any_io_executor executor) : timer(std::move(executor)) {}
    net::steady_timer timer;  // never expires; cancelled to wake
    std::int64_t id = 0;
    std::optional<bool> committed;

    awaitable<void> sleep() {
        timer.expires_at(net::steady_timer::time_point::max());
        co_await timer.async_wait(net::as_tuple(net::use_awaitable));
    }
};

namespace {

// An entry in a list for as long as it lives, however a wait ends (a loop
// torn down destroys a suspended one).
template <class T>
class Listed {
public:
    Listed(std::list<T>& list, T entry) : m_list(list), m_at(list.insert(list.end(), entry)) {}
    ~Listed() { m_list.erase(m_at); }
    Listed(const Listed&) = delete;
    Listed& operator=(const Listed&) = delete;

private:
    std::list<T>& m_list;
    typename std::list<T>::iterator m_at;
};

}  // namespace

awaitable<void> HistoryGate::room(std::size_t bytes) {
    if (!m_store || (m_forRoom.empty() && m_store->hasRoomFor(bytes))) co_return;
    Waiter me(co_await net::this_coro::executor);
    {
        const Listed<Waiter*> place(m_forRoom, &me);
        while (m_forRoom.front() != &me || !m_store->hasRoomFor(bytes)) co_await me.sleep();
    }
    // The text goes in before the next one looks.
    wakeFirst();
}

awaitable<bool> HistoryGate::committed(std::int64_t id) {
    if (!m_store || id == 0) co_return true;
    Waiter me(co_await net::this_coro::executor);
    me.id = id;
    const Listed<Waiter*> place(m_forCommit, &me);
    while (!me.committed) co_await me.sleep();
    co_return *me.committed;
}

void HistoryGate::written(HistoryStore::Written report) {
    for (Waiter* waiter : m_forCommit) {
        if (waiter->id > report.upTo || waiter->committed) continue;
        waiter->committed = report.ok;
        waiter->timer.cancel();
    }
    wakeFirst();
}

void HistoryGate::wakeFirst() {
    if (!m_forRoom.empty()) m_forRoom.front()->timer.cancel();
}

}  // namespace pelnor
