#pragma once
// Fixed settings of the service. The binary always uses the defaults; tests
// shorten delays and pick free ports.

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>

namespace pelnor {

using std::chrono::milliseconds;

struct ServiceConfig {
    std::string httpAddress = "0.0.0.0";
    std::uint16_t httpPort = 8080;     // 0 picks a free port (tests)
    std::uint16_t discoveryPort = 4000;  // 0: no discovery responder (tests of other subsystems)

    // Empty: resolved from the user's home at start (see defaultDownloadDirectory).
    std::filesystem::path downloadDirectory;

    milliseconds startDelay{500};             // start hook → discovery + HTTP service
    milliseconds webSocketDelay{2000};        // loopback client: wait before walking interfaces
    milliseconds webSocketRetryDelay{5000};   // loopback client: after a lost connection
    milliseconds transferResetDelay{1000};    // after an upload: clear progress and speed
    milliseconds progressInterval{30};        // minimum spacing of upload progress updates

    // A silent peer cannot hold a connection forever.
    milliseconds headerTimeout{30000};        // whole request header, also idle keep-alive
    milliseconds bodyInactivityTimeout{60000};// no body byte for this long ends the request

    // Bounded memory for everything read whole.
    std::size_t maxRequestHeader = 64 * 1024;
    std::size_t maxUploadHeaderBuffer = 1024 * 1024;
    std::size_t maxMessageBody = 1024 * 1024;
    std::size_t maxJsonBody = 64 * 1024 * 1024;
};

// <home>/Downloads: %USERPROFILE% on Windows; elsewhere $HOME, or the user
// database when HOME is unset.
std::filesystem::path defaultDownloadDirectory();

}  // namespace pelnor
