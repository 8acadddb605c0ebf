#pragma once
// What the core decides on. The window keeps its own copy of what it shows;
// both change only through Service::update.

#include "state_update.hpp"

#include <cstddef>
#include <cstdint>
#include <deque>
#include <map>
#include <string>
#include <unordered_set>

namespace pelnor {

struct ServiceState {
    bool isServerRunning = false;
    bool isConnected = false;
    std::deque<std::string> devices;               // unique, in order of discovery, the oldest dropped beyond a bound
    std::unordered_set<std::string> knownDevices;  // the same entries, to find a sender at once
    // The uploads' rows by id (in order of their start), until each goes;
    // a thousand ending at once cost a lookup each, not a scan.
    std::map<std::uint64_t, TransferRow> transfers;
    std::size_t runningTransfers = 0;  // of those, the uploads still running
};

}  // namespace pelnor
