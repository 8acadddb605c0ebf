// A datagram at the discovery port: the first byte picks the sender among
// the desktop's own addresses and phones, the rest is the payload. Only a
// phone's exact "Android here" earns the reply; a payload that is not UTF-8
// is reported, and nothing else is.

#include "discovery/request.hpp"
#include "text/charset.hpp"
#include "texts.hpp"

#include <array>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

using namespace pelnor;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const std::vector<std::string> ownAddresses{"192.168.1.10", "10.0.0.2"};
    static const std::array<std::string, 4> senders{"192.168.1.20", "192.168.1.10", "10.0.0.2", "10.0.0.3"};
    if (size == 0) return 0;
    const std::string& sender = senders[data[0] % senders.size()];
    const std::string_view payload(reinterpret_cast<const char*>(data + 1), size - 1);

    int reports = 0;
    const Log log([](std::string_view) {}, [&reports](std::string_view) { ++reports; });
    const auto reply = discovery::replyTo(payload, sender, ownAddresses, log);

    const bool fromSelf = sender == ownAddresses[0] || sender == ownAddresses[1];
    const bool request = payload == texts::discoveryRequest;
    if (reply.has_value() != (request && !fromSelf)) std::abort();
    if (reply && *reply != texts::discoveryReply) std::abort();
    bool utf8 = true;
    try {
        checkUtf8(payload);
    } catch (const DecodeError&) {
        utf8 = false;
    }
    if (reports != (utf8 ? 0 : 1)) std::abort();
    return 0;
}
