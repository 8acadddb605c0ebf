#pragma once
// The pairing routes. Core-internal: includes Beast.
//
//   every request  a key in X-Pelnor-Key: recognized, the request goes on as
//                  the paired phone's (Exchange::sender); a key not paired:
//                  403 {"error": …}; a try too soon after a wrong one, or
//                  from a blocked address: 429 {"error": …} (GuessLimits).
//                  Without the field the request goes on as no phone's.
//   POST /pair     {"code": <pairing code>, "name": <proposed name>} (at most
//                  4 KiB) for {"key": <key>, "name": <name kept>}, once the
//                  history holds the phone; 400 for any other body, 403 for
//                  a code that is not (or no longer) good, 413, 429 as above.

#include "context.hpp"
#include "http/exchange.hpp"
#include "http/response.hpp"
#include "pairing/pairing.hpp"

namespace pelnor {

inline constexpr std::string_view keyField = "x-pelnor-key";
inline constexpr std::size_t maxPairBody = 4096;

// The first route: passes every request on (the not-found marker) unless it
// refuses it.
awaitable<Response> checkSender(Pairing& pairing, Exchange& exchange);

awaitable<Response> pairPhone(const Context& context, Pairing& pairing, Exchange& exchange);

}  // namespace pelnor
