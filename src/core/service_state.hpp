#pragma once
// What the core decides on. The window keeps its own copy of what it shows;
// both change only through Service::update.

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace pelnor {

class LoopbackConnection;

struct ServiceState {
    bool isServerRunning = false;
    bool isConnected = false;
    std::vector<std::string> devices;           // unique, in order of discovery
    std::filesystem::path downloadDirectory;    // set by the start hook
    std::shared_ptr<LoopbackConnection> channel;  // the loopback connection opened last
};

}  // namespace pelnor
