/*
 * Runs a real Service for tests on a thread of its own and stops it when destroyed. The
 * constructor applies the options before the thread starts. Unless told not to, it then waits for
 * the log to report that HTTP started or failed, and reads the port on the service thread. Helpers
 * pair a phone over loopback HTTP and run work on the service's I/O context, blocking until it
 * ends.
 */
#include "running_service.hpp"

#include "http_client.hpp"
#include "net/beast.hpp"

#include <nlohmann/json.hpp>

#include <gtest/gtest.h>
#include <cstdio>
#include <random>
#include <stdexcept>

namespace pelnor::test {

TempDir::TempDir() {
    // A fresh name, made here and nowhere else: create_directory is false for one that exists.
    std::random_device random;
    for (int attempt = 0; attempt < 100; ++attempt) {
        char name[32];
        // The prefix takes 12 characters and the hex value 8, for example pelnor-test-0000ab12,
        // which fits the buffer with its terminator.
        std::snprintf(name, sizeof name, "pelnor-test-%08x", static_cast<unsigned>(random()));
        const std::filesystem::path path = std::filesystem::temp_directory_path() / name;
        if (std::filesystem::create_directory(path)) {
            std::filesystem::permissions(path, std::filesystem::perms::owner_all);  // for this user alone
            m_path = path;
            return;
        }
    }
    // When 100 names all exist already, construction fails rather than reuse a directory.
    throw std::runtime_error("no temporary directory could be made");
}

TempDir::~TempDir() {
    std::error_code ignored;
    // Errors are dropped so the destructor never throws.
    std::filesystem::remove_all(m_path, ignored);
}

// Zero ports ask for free ones, so parallel runs do not collide; the loopback address keeps HTTP
// off other networks, and short timers keep tests fast.
ServiceConfig testConfig() {
    ServiceConfig config;
    config.httpAddress = "127.0.0.1";
    config.httpPort = 0;
    config.desktopPort = 0;
    config.discoveryPort = 0;
    config.startDelay = std::chrono::milliseconds(0);
    config.webSocketDelay = std::chrono::milliseconds(20);
    config.webSocketRetryDelay = std::chrono::milliseconds(50);
    config.transferResetDelay = std::chrono::milliseconds(100);
    config.headerTimeout = std::chrono::milliseconds(5000);
    config.bodyInactivityTimeout = std::chrono::milliseconds(5000);
    return config;
}

RunningService::RunningService() : RunningService(Options{}) {}

RunningService::RunningService(Options options) {
    frontend.setAttached(options.attached);
    if (options.config.downloadDirectory.empty()) options.config.downloadDirectory = downloads.path();
    // The service is handed frontend and log. As members declared before m_service they are built
    // before it and destroyed after it.
    m_service = std::make_unique<Service>(options.config, frontend, log.log(),
                                          options.clock ? *options.clock : systemClock(), options.interfaces);
    // Every optional extra is set before the thread starts, so none of them needs the service
    // thread.
    if (options.history) m_service->keepHistoryIn(*options.history);
    if (options.pageHost) m_service->serveDesktopPageAsWindow(std::move(*options.pageHost));
    if (options.pageSettings) m_service->offerSettingsInDesktopPage(std::move(*options.pageSettings));
    if (options.companionApp) m_service->offerAppInDesktopPage(std::move(options.companionApp));
    if (options.fileChooser) m_service->offerFileChooserInDesktopPage(std::move(options.fileChooser));
    m_thread = std::thread([this] { m_service->run(); });
    if (!options.waitForHttp) return;
    // Either message ends the wait, so a failed start is not taken for a timeout; only silence for
    // the default 5 s throws.
    if (!log.waitUntil([](const auto& lines) {
            for (const auto& line : lines)
                if (line.starts_with("HTTP Server running") || line.starts_with("Error starting HTTP server"))
                    return true;
            return false;
        }))
        throw std::runtime_error("the HTTP service did not start");
    m_port = onServiceThread([this] { return m_service->httpPort(); });
}

RunningService::~RunningService() {
    // stop comes before join so that run can end and the join can return.
    m_service->stop();
    m_thread.join();
}

std::string RunningService::pairingCode() {
    const std::string link = m_service->pairingLink("http://127.0.0.1/send");
    // The code is everything after "#pair=", six characters; a link ending in #pair=AB12 gives
    // AB12.
    return link.substr(link.find("#pair=") + 6);
}

std::string RunningService::pairPhone(const std::string& name) {
    const HttpReply reply =
        httpRequest(m_port, "POST", "/pair", nlohmann::json{{"code", pairingCode()}, {"name", name}}.dump());
    if (reply.status != 200) throw std::runtime_error("pairing refused: " + reply.body);
    // The key field of the JSON reply is the phone's key.
    return nlohmann::json::parse(reply.body)["key"].get<std::string>();
}

void RunningService::post(std::function<void()> work) { net::post(m_service->ioContext(), std::move(work)); }

}  // namespace pelnor::test
