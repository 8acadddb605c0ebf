#pragma once
// The desktop listener's routes: the login, the page, its live connection
// and its requests. Every route but the login answers 403, doing nothing,
// unless PageAccess allows the request. Core-internal: includes Beast.
//
//   GET  /login?code=<code>   a one-time code for a session cookie, then 303 to /
//   GET  /                    the page (web/desktop.html)
//   GET  /events              WebSocket: a snapshot, then deltas and events
//   GET  /api/message?id=<n>  a text's whole, for Copy (404: only its start is kept)
//   GET  /api/qr.svg?text=<t> the QR code of a send page's address with a fresh pairing
//                             code, <t>#pair=<code> (404 without an encoder)
//   POST /api/<action>        a JSON object in, {} or {"bar": {...}} out

#include "context.hpp"
#include "desktop/desktop_page.hpp"
#include "desktop/login_codes.hpp"
#include "http/router.hpp"

#include <cstdint>
#include <functional>

namespace pelnor {

// `port` tells the port the listener bound (the Host a request must name);
// each QR code carries a fresh code of `pairingCodes`.
Router desktopRoutes(DesktopPage& page, const Context& context, LoginCodes& pairingCodes,
                     std::function<std::uint16_t()> port);

}  // namespace pelnor
