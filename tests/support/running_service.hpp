#pragma once
// A real service on its own thread, with a temporary Downloads directory, a
// free HTTP port, short delays, a recording frontend and a capturing log.

#include "clock.hpp"
#include "desktop/desktop_page.hpp"
#include "history/history_store.hpp"
#include "recording_frontend.hpp"
#include "service.hpp"

#include <filesystem>
#include <functional>
#include <future>
#include <optional>
#include <thread>

namespace pelnor::test {

// A directory removed with everything in it at the end of its scope.
class TempDir {
public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;
    const std::filesystem::path& path() const { return m_path; }

private:
    std::filesystem::path m_path;
};

// Free port, no start delay, loopback-only address, short timers.
ServiceConfig testConfig();

class RunningService {
public:
    struct Options {
        ServiceConfig config = testConfig();
        // Default: no interfaces, so neither discovery nor the loopback
        // client touch the machine's real networks.
        InterfaceLister interfaces = [] { return std::vector<NetInterface>{}; };
        Clock* clock = nullptr;  // the system clock when null
        bool attached = false;
        bool waitForHttp = true;                   // return once "HTTP Server running" is logged
        HistoryStore* history = nullptr;           // where arrivals are kept, when set
        std::optional<PageHost> pageHost;          // the desktop page as the window, when set
        std::optional<PageSettings> pageSettings;  // the settings the desktop page changes, when set
        std::function<void()> companionApp;        // what the desktop page's Get App does, when set
        Service::FileChooser fileChooser;          // the desktop page's Choose Files, when set
    };

    RunningService();
    explicit RunningService(Options options);
    ~RunningService();

    TempDir downloads;
    RecordingFrontend frontend;
    CapturingLog log;

    Service& service() { return *m_service; }
    std::uint16_t port() { return m_port; }
    const std::filesystem::path& downloadDirectory() const { return downloads.path(); }

    // A fresh pairing code, as a QR code carries it.
    std::string pairingCode();
    // Pairs a phone through POST /pair with a fresh code; its key (throws
    // when the service refuses).
    std::string pairPhone(const std::string& name = "Test phone");

    // Runs `work` on the service thread and waits for it.
    template <class Work>
    auto onServiceThread(Work work) -> decltype(work());

private:
    void post(std::function<void()> work);

    std::unique_ptr<Service> m_service;
    std::thread m_thread;
    std::uint16_t m_port = 0;
};

template <class Work>
auto RunningService::onServiceThread(Work work) -> decltype(work()) {
    using Result = decltype(work());
    std::promise<Result> done;
    auto future = done.get_future();
    post([&] {
        if constexpr (std::is_void_v<Result>) {
            work();
            done.set_value();
        } else {
            done.set_value(work());
        }
    });
    return future.get();
}

}  // namespace pelnor::test
