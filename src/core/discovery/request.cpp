/*
 * Checks one discovery datagram in order: bytes that are not UTF-8 are reported and dropped, and
 * any text other than the exact request is dropped silently. A request from one of the desktop's
 * own addresses is logged and dropped, and only what remains earns the reply.
 */
#include "discovery/request.hpp"

#include "text/charset.hpp"
#include "texts.hpp"

#include <algorithm>

namespace pelnor::discovery {

std::optional<std::string_view> replyTo(std::string_view payload, const std::string& senderIp,
                                        const std::vector<std::string>& ownAddresses, const Log& log) {
    try {
        checkUtf8(payload);
    } catch (const DecodeError& e) {
        log.peerReport("not UTF-8", senderIp,
                       "Discovery datagram from " + senderIp + " is not valid UTF-8: " + e.what());
        return std::nullopt;
    }
    if (payload != texts::discoveryRequest) return std::nullopt;
    // A plain string match, so the sender's address text must equal an entry exactly.
    if (std::find(ownAddresses.begin(), ownAddresses.end(), senderIp) != ownAddresses.end()) {
        log.peerLine(texts::ignoredSelfIp, senderIp, std::string(texts::ignoredSelfIp) + senderIp);
        return std::nullopt;
    }
    return texts::discoveryReply;
}

}  // namespace pelnor::discovery
