#pragma once
// What the core decides on. The window keeps its own copy of what it shows;
// both change only through Service::update.

#include <deque>
#include <string>
#include <unordered_set>

namespace pelnor {

struct ServiceState {
    bool isServerRunning = false;
    bool isConnected = false;
    std::deque<std::string> devices;               // unique, in order of discovery, the oldest dropped beyond a bound
    std::unordered_set<std::string> knownDevices;  // the same entries, to find a sender at once
};

}  // namespace pelnor
