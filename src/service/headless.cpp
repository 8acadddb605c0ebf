#include "headless.hpp"

#include "browser.hpp"
#include "desktop/login_codes.hpp"
#include "frontend.hpp"
#include "history/history_store.hpp"
#include "instance_channel.hpp"
#include "instance_lock.hpp"
#include "log.hpp"
#include "service.hpp"
#include "stop_requests.hpp"
#include "stored_settings.hpp"

#include <cstdio>
#include <cstring>
#include <string_view>
#include <utility>

namespace pelnor {
namespace {

constexpr char notRunning[] = "Pelnor is not running";
constexpr char noLink[] = "The desktop page is not available";
constexpr char noBrowser[] = "Cannot open the browser (xdg-open or the system's default)";

}  // namespace

PageRequest pageRequestIn(int argc, char** argv) {
    PageRequest request = PageRequest::none;
    for (int i = 1; i < argc; ++i) {
        const std::string_view argument = argv[i];
        if (argument == "--print-login-link") request = PageRequest::printLink;
        if (argument == "--open") request = PageRequest::open;
    }
    return request;
}

std::optional<int> handOverPageRequest(const InstanceLock& instance, const std::filesystem::path& directory,
                                       PageRequest request) {
    if (request == PageRequest::none) return std::nullopt;
    if (instance.acquired()) {
        if (request == PageRequest::open) return std::nullopt;
        std::fprintf(stderr, "%s\n", notRunning);
        return 1;
    }
    // Only a well-formed link on the loopback address is printed or opened.
    const std::optional<std::string> link = askRunningInstance(directory, channelRequests::loginLink);
    if (!link || !codeOfLoginLink(*link)) {
        std::fprintf(stderr, "%s\n", noLink);
        return 1;
    }
    if (request == PageRequest::printLink) {
        std::printf("%s\n", link->c_str());
        return std::fflush(stdout) == 0 ? 0 : 1;
    }
    if (!openInBrowser(*link)) {
        std::fprintf(stderr, "%s\n", noBrowser);
        return 1;
    }
    return 0;
}

PageOpener::PageOpener(Service& service, const Log& log)
    : m_thread([&service, log] {
          const std::optional<std::string> link = service.loginLink();
          if (!link) return log.line(noLink);
          if (!openInBrowser(*link)) log.line(noBrowser);
      }) {}

PageOpener::~PageOpener() { m_thread.join(); }

int runHeadless(PageRequest page) {
    const std::filesystem::path directory = instanceDirectory();
    const InstanceLock instance(directory);
    if (const auto status = handOverPageRequest(instance, directory, page)) return *status;
    if (!instance.acquired()) {
        std::fprintf(stderr, "%s\n", alreadyRunning(instance.holder()).c_str());
        return 1;
    }

    StopRequests stopRequests;  // before any thread starts
    {
        DetachedFrontend frontend;
        const Log log = Log::toStandardError();
        ServiceConfig config;
        applyStoredSettings(settingsFile(), config);
        // The page changes them for the next start; this program cannot start itself again.
        PageSettings settings = pageSettingsIn(settingsFile());
        // Declared before the service, which queues into it until it has
        // stopped. What it holds is read for the desktop page (the texts'
        // starts and the files, as the window reads them).
        HistoryStore history(defaultHistoryFile(), log);
        Service service(config, frontend, log);
        service.keepHistoryIn(history, history.takeRestored());
        service.offerSettingsInDesktopPage(std::move(settings));
        std::thread serviceThread([&] { service.run(); });
        // Later launches get links from here; there is no window to show.
        const InstanceChannel channel(directory, {.loginLink = [&service] { return service.loginLink(); }}, log);
        std::optional<PageOpener> opener;
        if (page == PageRequest::open) opener.emplace(service, log);

        stopRequests.wait();
        service.stop();
        serviceThread.join();
    }
    stopRequests.stopped();
    return 0;
}

}  // namespace pelnor
