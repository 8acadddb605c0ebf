#include "windows_app.hpp"

#include "app_window.hpp"
#include "config.hpp"
#include "desktop/desktop_page.hpp"
#include "desktop/login_codes.hpp"
#include "history/history_store.hpp"
#include "instance_channel.hpp"
#include "instance_lock.hpp"
#include "log.hpp"
#include "service.hpp"
#include "start_at_login.hpp"
#include "stored_settings.hpp"
#include "tray_frontend.hpp"
#include "tray_icon.hpp"
#include "window_keeper.hpp"

#include <cstdio>
#include <filesystem>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <utility>

namespace pelnor {
namespace {

// The diagnostic log of a program without a console: a file beside the
// instance lock, new at each start.
class FileLog {
public:
    explicit FileLog(const std::filesystem::path& file) : m_file(::_wfopen(file.c_str(), L"w")) {}
    ~FileLog() {
        if (m_file) std::fclose(m_file);
    }
    FileLog(const FileLog&) = delete;
    FileLog& operator=(const FileLog&) = delete;

    Log log() {
        auto sink = [this](std::string_view line) { write(line); };
        return Log(sink, sink);
    }

private:
    void write(std::string_view line) {
        const std::lock_guard lock(m_mutex);
        if (!m_file) return;
        std::fwrite(line.data(), 1, line.size(), m_file);
        std::fputc('\n', m_file);
        std::fflush(m_file);
    }

    std::FILE* m_file;
    std::mutex m_mutex;
};

constexpr char startAtLoginRefused[] = "Windows did not let Pelnor change its start at login.";

void tellUser(const wchar_t* text) { ::MessageBoxW(nullptr, text, L"Pelnor", MB_OK | MB_ICONWARNING); }

// A second start: the running Pelnor shows its window. A running service
// program has none; then its desktop page opens here.
int handOver(const std::filesystem::path& directory) {
    if (askRunningInstance(directory, channelRequests::show) == "yes") return 0;
    const std::optional<std::string> link = askRunningInstance(directory, channelRequests::loginLink);
    if (link && codeOfLoginLink(*link) && openAppWindow(*link)) return 0;
    tellUser(L"Pelnor is running, but its window cannot be opened.");
    return 1;
}

class WindowsApp {
public:
    WindowsApp(HINSTANCE instance, const std::filesystem::path& directory, const Log& log, ServiceConfig config,
               HistoryStore& history)
        : m_tray(instance, {.command = [this](tray::Command command) { act(command); },
                            .startsAtLogin = startsAtLogin,
                            .endingSession = [this] { stopService(); }}),
          m_frontend({.post = [this](std::function<void()> work) { m_tray.post(std::move(work)); },
                      .setTooltip = [this](const std::string& text) { m_tray.setTooltip(text); },
                      .note = [this](const TrayNote& note) { noteUnlessInFront(note); }}),
          m_service(std::move(config), m_frontend, log),
          m_window(m_service, log, [this] { m_tray.post([this] { noteNow(keepsRunningNote()); }); }) {
        m_service.keepHistoryIn(history, history.takeRestored());
        m_service.offerSettingsInDesktopPage(pageSettings());
        m_service.serveDesktopPageAsWindow(
            {.offerWaits = [this](const FileOffer& offer) { m_frontend.note(offerNote(offer)); },
             .questionWaits = [this](const SenderQuestion& question) { m_frontend.note(questionNote(question)); },
             .pagesOpen = [this](std::size_t count) { m_window.pagesOpen(count); }});
        // The page's "Choose Files…": the system's chooser, on the tray's
        // thread, whose loop it runs meanwhile; one at a time.
        m_service.offerFileChooserInDesktopPage([this](auto chosen) {
            m_tray.post([this, chosen = std::move(chosen)] {
                if (std::exchange(m_choosing, true)) return;
                chosen(chooseFilesToShare());
                m_choosing = false;
            });
        });
        if (!m_tray.shown()) log.line("The tray icon could not be shown");
        m_serviceThread = std::thread([this] { m_service.run(); });
        m_channel = std::make_unique<InstanceChannel>(
            directory,
            ChannelAnswers{.show = [this] { m_window.show(); }, .loginLink = [this] { return m_service.loginLink(); }},
            log);
    }

    ~WindowsApp() {
        m_channel.reset();
        stopService();
    }

    WindowKeeper& window() { return m_window; }
    int run() { return m_tray.run(); }
    // Whether the run ended for a restart.
    bool restarting() const { return m_restarting; }

private:
    void act(tray::Command command) {
        switch (command) {
        case tray::showPelnor: return m_window.show();
        case tray::sendFromBrowser: return m_window.show("send");
        case tray::settings: return m_window.show("settings");
        case tray::startAtLogin:
            if (!setStartAtLogin(!startsAtLogin())) tellUser(wide(startAtLoginRefused).c_str());
            return m_service.desktopPageSettingsChanged();
        case tray::quit: return m_tray.quit();
        }
    }

    // The settings file's (see pageSettingsIn), start at login (the Run
    // value, at once) and the restart.
    PageSettings pageSettings() {
        PageSettings settings = pageSettingsIn(settingsFile());
        settings.read = [read = std::move(settings.read)] {
            nlohmann::json shown = read();
            shown["startAtLogin"] = startsAtLogin();
            return shown;
        };
        settings.change = [change = std::move(settings.change)](const nlohmann::json& wanted) {
            const auto atLogin = wanted.find("startAtLogin");
            if (atLogin != wanted.end() && !setStartAtLogin(atLogin->get<bool>()))
                return std::optional<std::string>(startAtLoginRefused);
            return change(wanted);
        };
        settings.restart = [this] {
            m_tray.post([this] {
                m_restarting = true;
                closePageWindows();
                m_tray.quit();
            });
        };
        return settings;
    }

    void noteUnlessInFront(const TrayNote& note) {
        if (!pageWindowInFront()) noteNow(note);
    }
    void noteNow(const TrayNote& note) { m_tray.showBalloon(note.title, note.text); }

    // Uploads in flight take their failure path; the history is written.
    void stopService() {
        if (!m_serviceThread.joinable()) return;
        m_service.stop();
        m_serviceThread.join();
    }

    TrayIcon m_tray;
    TrayFrontend m_frontend;
    Service m_service;
    WindowKeeper m_window;
    std::thread m_serviceThread;
    std::unique_ptr<InstanceChannel> m_channel;
    bool m_restarting = false;  // on the tray's thread
    bool m_choosing = false;    // a file chooser is open; on the tray's thread
};

// One run, from the instance lock to its release; `restart` tells whether it ended for one.
int runOnce(HINSTANCE instance, AppLaunch launch, bool& restart) {
    const std::filesystem::path directory = instanceDirectory();
    const InstanceLock lock(directory);
    if (!lock.acquired()) return handOver(directory);

    FileLog file(directory / "pelnor.log");
    const Log log = file.log();
    ServiceConfig config;
    applyStoredSettings(settingsFile(), config);
    // Declared before the service, which queues into it until it has stopped.
    HistoryStore history(defaultHistoryFile(), log);
    WindowsApp app(instance, directory, log, std::move(config), history);
    if (!launch.hidden) app.window().show();
    const int status = app.run();
    restart = app.restarting();
    return status;
}

}  // namespace

AppLaunch appLaunchIn(int argc, const wchar_t* const* argv) {
    AppLaunch launch;
    for (int i = 1; i < argc; ++i)
        if (std::wstring_view(argv[i]) == L"--hidden") launch.hidden = true;
    return launch;
}

int runWindowsApp(HINSTANCE instance, AppLaunch launch) {
    bool restart = false;
    const int status = runOnce(instance, launch, restart);
    // The lock is free now: the next run takes it.
    if (restart && !startAgain()) tellUser(L"Pelnor could not start again. Start it from the Start menu.");
    return status;
}

}  // namespace pelnor
