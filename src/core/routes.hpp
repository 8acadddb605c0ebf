#pragma once
// The service's route table: every path it serves, in the order requests
// try them. Core-internal: includes Asio.

#include "context.hpp"
#include "http/router.hpp"

namespace pelnor {

class LinkOpening;
struct Pairing;
class LoopbackClient;
class SharedItems;

// The handlers keep what they are given, which must outlive the table.
Router buildRouteTable(const Context& context, LoopbackClient& loopback, LinkOpening& links, Pairing& pairing,
                       SharedItems& shared);

}  // namespace pelnor
