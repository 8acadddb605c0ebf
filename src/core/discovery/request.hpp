#pragma once
// What the discovery responder makes of one datagram, apart from its sockets
// and the device list: a phone's request earns the reply, anything else
// nothing.

#include "log.hpp"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace pelnor::discovery {

// The reply to a datagram from `senderIp`: "Windows here" for exactly
// "Android here", nothing for anything else, nor for a datagram from one of
// the desktop's own addresses (logged). A datagram that is not valid UTF-8 is
// reported.
std::optional<std::string_view> replyTo(std::string_view payload, const std::string& senderIp,
                                        const std::vector<std::string>& ownAddresses, const Log& log);

}  // namespace pelnor::discovery
