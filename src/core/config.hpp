#pragma once
// Settings of the service. The binary uses the defaults but for those the
// user sets (the Downloads directory, whether links open, what senders that
// are not paired meet); tests shorten
// delays and pick free ports.

#include "unpaired_senders.hpp"

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>

namespace pelnor {

using std::chrono::milliseconds;

struct ServiceConfig {
    std::string httpAddress = "0.0.0.0";
    std::uint16_t httpPort = 8080;       // 0 picks a free port (tests)
    std::uint16_t discoveryPort = 4000;  // 0: no discovery responder (tests of other subsystems)
    // The desktop page's listener, on the loopback addresses only; the next
    // free port when this one is taken; 0 picks a free port (tests).
    std::uint16_t desktopPort = 8081;

    // Empty: resolved from the user's home when the service is made (see defaultDownloadDirectory).
    std::filesystem::path downloadDirectory;
    // Whether a text that is a web link is opened on the desktop; when not,
    // it is listed and forwarded like any other text.
    bool openLinks = true;
    // What a sender that is not paired meets at the start (the service's
    // own setting changes it while it runs: see SenderGate). The programs
    // take the user's choice from the settings file.
    UnpairedSenders unpairedSenders = UnpairedSenders::receive;

    milliseconds startDelay{500};            // start hook → discovery + HTTP service
    milliseconds webSocketDelay{2000};       // loopback client: wait before walking interfaces
    milliseconds webSocketRetryDelay{5000};  // loopback client: after a lost connection
    milliseconds transferResetDelay{1000};   // after an upload: clear progress and speed
    milliseconds progressInterval{30};       // minimum spacing of upload progress updates

    // A silent peer cannot hold a connection forever.
    milliseconds headerTimeout{30000};          // whole request header, also idle keep-alive
    milliseconds bodyInactivityTimeout{60000};  // no body byte for this long ends the request
    // A body must keep moving: one that averages less than minBodyRate bytes
    // per second over a window of bodyRateWindow is ended too.
    milliseconds bodyRateWindow{30000};
    std::size_t minBodyRate = 1024;
    // A WebSocket connection that stays silent this long is pinged, and
    // closed when the ping finds no answer within as long again.
    milliseconds webSocketPingInterval{60000};

    // Connections open at once, from one peer address and in all.
    std::size_t maxConnectionsPerPeer = 32;
    std::size_t maxConnections = 1024;

    // Bounded memory for everything read whole.
    std::size_t maxRequestHeader = 64 * 1024;
    std::size_t maxUploadHeaderBuffer = 1024 * 1024;
    // Resumable uploads not yet ended, all senders together and of one sender
    // (whose oldest idle one goes to make room for its next).
    std::size_t maxPartialUploads = 256;
    std::size_t maxPartialUploadsPerSender = 16;
    std::size_t maxMessageBody = 1024 * 1024;
    std::size_t maxJsonBody = 64 * 1024 * 1024;
    // What all requests may hold in memory at once: bodies read whole, and
    // WebSocket messages still being assembled from their fragments.
    std::size_t bodyMemoryBudget = 256 * 1024 * 1024;
    std::size_t bodyMemoryPerPeer = 64 * 1024 * 1024;  // a quarter: one address cannot spend it all
    std::size_t webSocketMemoryBudget = 64 * 1024 * 1024;
    // The blocks uploads read into, shared by all of them (2 MiB each).
    std::size_t uploadMemoryBudget = 128 * 1024 * 1024;
    // Deeper call histories are refused; one whose saved layout would be
    // more than maxLayoutGrowth times its body, or larger than
    // maxLayoutSize, is refused too.
    std::size_t maxJsonDepth = 64;
    std::size_t maxLayoutGrowth = 16;
    std::size_t maxLayoutSize = 256 * 1024 * 1024;

    std::size_t maxOpenOffers = 8;  // offer dialogs open at once
    // Questions about senders that are not paired: open at once (one per
    // address), and how long one waits for the user.
    std::size_t maxSenderQuestions = 3;
    milliseconds senderQuestionTimeout{60000};
    std::size_t maxDevices = 256;  // the device list drops the oldest beyond this
};

// The user's home: %USERPROFILE% on Windows ("null" when unset, a relative
// folder); elsewhere $HOME, or the user database when HOME is unset.
std::filesystem::path userHome();

// <home>/Downloads.
std::filesystem::path defaultDownloadDirectory();

}  // namespace pelnor
