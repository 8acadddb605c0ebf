#pragma once
// The routes through which paired phones fetch what the desktop shares
// (SharedItems). Core-internal: includes Beast.
//
//   GET  /shared            {"version": "<v>", "items": [{"id", "kind": "file"|"text", "name", "size",
//                           "unavailable", "text" (texts)}]}, the first shared first. With
//                           ?after=<v> of the current version it waits, listWait at most, until the
//                           list changes (a long poll; at most maxWaiting at once, 503 beyond).
//   POST /shared/<id>/link  {"url": "/shared/<id>?t=<token>"}: a download link for the phone
//                           (ShareLinks), for a browser's own download, which sends no key.
//   GET|HEAD /shared/<id>   the item as an attachment: a file read from its path as it goes out,
//                           with single byte ranges (206, 416; several ranges: the whole),
//                           If-Range, ETag and Last-Modified; a text as text/plain. 404 for an
//                           unknown id, 410 for a file that changed or went since it was shared.
//                           A GET from the first byte counts a fetch; a file's GET shows as a
//                           transfer row (Sending), but for a picture shown in a page
//                           (Sec-Fetch-Dest: image).
//
// Every path below /shared asks for a paired phone's key (X-Pelnor-Key), or,
// for an item, its live link: 403 otherwise, the same whatever the path, so
// a phone that is not paired learns nothing, not even whether an id exists.

#include "context.hpp"
#include "http/exchange.hpp"
#include "http/response.hpp"
#include "pairing/paired_phones.hpp"
#include "sharing/share_links.hpp"
#include "sharing/shared_items.hpp"

#include <chrono>
#include <memory>
#include <vector>

namespace pelnor {

class SharedEndpoint {
public:
    static constexpr std::chrono::seconds listWait{25};
    static constexpr std::size_t maxWaiting = 256;

    // Keeps what it is given, which must outlive it, and listens to the
    // items' changes for as long as it lives (sessions may hold it past the
    // route table).
    static std::shared_ptr<SharedEndpoint> make(const Context& context, SharedItems& items, PairedPhones& phones);
    SharedEndpoint(const Context& context, SharedItems& items, PairedPhones& phones);
    SharedEndpoint(const SharedEndpoint&) = delete;
    SharedEndpoint& operator=(const SharedEndpoint&) = delete;

    // The not-found marker for a path outside /shared.
    awaitable<Response> serve(Exchange& exchange);

private:
    struct Phone {
        std::string keyHash;
        std::string name;
    };
    std::optional<Phone> byKey(const Exchange& exchange) const;
    std::optional<Phone> byLink(const Exchange& exchange, std::string_view id);
    awaitable<Response> list(Exchange& exchange);
    awaitable<void> waitForChange(Exchange& exchange, std::uint64_t seen);
    Response link(const Phone& phone, std::string_view id);
    Response item(Exchange& exchange, const Phone& phone, std::string_view id);
    Response file(Exchange& exchange, const Phone& phone, const SharedItem& item);

    const Context& m_context;
    SharedItems& m_items;
    PairedPhones& m_phones;
    ShareLinks m_links;
    std::vector<net::steady_timer*> m_waiting;  // the long polls' timers, cancelled by a change
};

}  // namespace pelnor
