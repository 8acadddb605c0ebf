#pragma once
// The UDP discovery responder: phones send "Android here" to port 4000 and
// get "Windows here" back; each phone is recorded once.

#include "net/interfaces.hpp"

#include <memory>
#include <vector>

namespace pelnor {

class Service;

class DiscoveryResponder {
public:
    explicit DiscoveryResponder(Service& service);
    ~DiscoveryResponder();

    // Binds one socket per listed IPv4 address and starts answering.
    void start(const std::vector<NetInterface>& interfaces);

private:
    Service& m_service;
};

}  // namespace pelnor
