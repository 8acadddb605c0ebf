#pragma once
// Who sent a request: the address it came from, and the paired phone it is
// when it carried that phone's key (see pairing/). Endpoints read it to
// decide what a sender may make the desktop do.

#include <optional>
#include <string>

namespace pelnor {

struct Sender {
    std::string address;                    // the peer's IP address as text; empty when unknown
    std::optional<std::string> pairedName;  // the paired phone's name, when the request carried its key

    bool paired() const { return pairedName.has_value(); }
};

}  // namespace pelnor
