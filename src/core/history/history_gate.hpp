#pragma once
// The service loop's side of the history. A received text waits here for
// room in the store's queue, in the order texts arrived, and its sender then
// for the commit of its row: both waits suspend the handler's coroutine, the
// loop goes on. The service hands the store's reports (HistoryStore::onWritten)
// to written() on the loop. Core-internal: includes Asio.

#include "history/history_store.hpp"
#include "net/beast.hpp"

#include <cstddef>
#include <cstdint>
#include <list>

namespace pelnor {

class HistoryGate {
public:
    // Texts wait for `store` from now on; without one nothing waits.
    void keepIn(HistoryStore& store) { m_store = &store; }

    // Returns once the store has room for a text of `bytes`, and every text
    // that waited before it has gone in. Queue the text before awaiting
    // anything else, so the next one finds it there.
    awaitable<void> room(std::size_t bytes);

    // Returns once the text the store numbered `id` is written: true when its
    // row is committed, false when its commit failed. Await it in the same
    // turn of the loop as the addMessage that gave `id` (its report comes
    // later, through the loop). Id 0, a text not kept: true at once.
    awaitable<bool> committed(std::int64_t id);

    // The store's report, on the loop: wakes the senders whose texts it
    // names and the first text that waits for room.
    void written(HistoryStore::Written report);

private:
    struct Waiter;
    // Wakes the first text that waits for room, to look again.
    void wakeFirst();

    HistoryStore* m_store = nullptr;
    std::list<Waiter*> m_forRoom;  // in arrival order
    std::list<Waiter*> m_forCommit;
};

}  // namespace pelnor
