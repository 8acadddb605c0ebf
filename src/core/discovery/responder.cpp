#include "discovery/responder.hpp"

#include "service.hpp"

namespace pelnor {

DiscoveryResponder::DiscoveryResponder(Service& service) : m_service(service) {}
DiscoveryResponder::~DiscoveryResponder() = default;

void DiscoveryResponder::start(const std::vector<NetInterface>&) {}

}  // namespace pelnor
