#pragma once
// What the core decides on. The window keeps its own copy of what it shows;
// both change only through Service::update.

#include "state_update.hpp"

#include <deque>
#include <string>
#include <unordered_set>
#include <vector>

namespace pelnor {

struct ServiceState {
    bool isServerRunning = false;
    bool isConnected = false;
    std::deque<std::string> devices;               // unique, in order of discovery, the oldest dropped beyond a bound
    std::unordered_set<std::string> knownDevices;  // the same entries, to find a sender at once
    std::vector<TransferRow> transfers;            // in order of their start, until each row goes

    // Whether an upload other than `id` is still running.
    bool receivingBesides(std::uint64_t id) const {
        for (const TransferRow& row : transfers)
            if (row.id != id && row.stage == TransferRow::Stage::Running) return true;
        return false;
    }
};

}  // namespace pelnor
