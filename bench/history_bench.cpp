// What the history costs: a start over a history filled to its bounds, and
// storing one message.
//
//   start  - from opening the database to the window's first frame, as
//            runWindow does it (open, read, restore, load, show), with the
//            history at its bounds: 10,000 texts within 64 MiB (each of
//            6.5 KiB, so only their starts are shown) and 10,000 files;
//            baseline: the same start over an empty history. Its time, and
//            the memory it takes (resident growth from before opening to
//            the first frame).
//   service start - the headless service's part: the store opened over the
//            same history (checked, brought within bounds, nothing read);
//            time and resident growth against an empty history.
//   store  - one message handed to HistoryStore::addMessage, on the calling
//            thread (what the service thread pays); baseline: the same text
//            appended to a vector under a mutex. Then the time until the
//            writing thread has committed them all, per message.
//
// Prints one tab-separated line per figure: name, value, unit, baseline,
// ratio. Usage: history_bench [--messages N] [--files N]. Needs a display:
// bench/run starts it under xvfb-run with QT_QPA_PLATFORM=xcb.

#include "history/history_store.hpp"
#include "log.hpp"
#include "no_desktop.hpp"
#include "screen_actions.hpp"
#include "screen_requests.hpp"
#include "screen_state.hpp"
#include "settings.hpp"
#include "window.hpp"

#include <QElapsedTimer>
#include <QGuiApplication>
#include <QQmlApplicationEngine>
#include <QQuickWindow>
#include <QTemporaryDir>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <mutex>
#include <string>
#include <vector>

namespace {

using namespace pelnor;
using SteadyClock = std::chrono::steady_clock;

using bench::NoDesktop;

const Log quiet([](std::string_view) {}, [](std::string_view) {});

std::string text(int i) {
    char buffer[96];
    std::snprintf(buffer, sizeof buffer, "Text %06d from the phone: the train leaves at half past six, platform 4", i);
    return buffer;
}

// A text of `bytes`: text(i) again and again.
std::string longText(int i, std::size_t bytes) {
    std::string line = text(i) + ". ";
    std::string result;
    while (result.size() < bytes) result += line;
    result.resize(bytes);
    return result;
}

std::int64_t residentBytes() {
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);)
        if (line.starts_with("VmRSS:")) return std::stoll(line.substr(6)) * 1024;
    return 0;
}

// Texts of messageBytes / messages each: both bounds reached at once.
void fill(const std::filesystem::path& file, int messages, int files) {
    const HistoryLimits limits;
    const std::size_t bytes = limits.messageBytes / limits.messages;
    HistoryStore store(file, quiet);
    for (int i = 0; i < messages; ++i) {
        store.addMessage(longText(i, bytes), i, "192.168.1.23");
        if (!store.hasRoomFor(bytes)) store.flush();
    }
    for (int i = 0; i < files; ++i) {
        const std::string name = "IMG_" + std::to_string(i) + ".jpg";
        store.storeFile(name, {"/home/user/Downloads/" + name, "2.4 MB", "11.2 MB", "13.9 MB"}, i, "192.168.1.23");
    }
}

struct Start {
    double seconds;
    double mib;  // resident growth
};

// From opening the history to the first frame of the window.
Start windowStart(const std::filesystem::path& file, const QTemporaryDir& home) {
    NoDesktop desktop;
    const std::int64_t before = residentBytes();
    const auto start = SteadyClock::now();
    HistoryStore history(file, quiet);
    ScreenState state;
    state.restore(history.takeRestored());
    ScreenRequests requests;
    ScreenActions actions(state, requests, desktop, quiet, ":/assets/android_pelnor.apk");
    actions.keepHistoryIn(history);
    Settings settings(home.filePath("pelnor.conf"), home.filePath("pelnor.desktop"), "pelnor");
    QQmlApplicationEngine engine;
    if (!loadServerScreen(engine, state, requests, actions, settings)) {
        std::fprintf(stderr, "history_bench: the window did not load\n");
        std::exit(1);
    }
    auto* window = qobject_cast<QQuickWindow*>(engine.rootObjects().first());
    bool framed = false;
    QObject::connect(window, &QQuickWindow::frameSwapped, window, [&] { framed = true; });
    window->show();
    QElapsedTimer waited;
    waited.start();
    while (!framed && waited.elapsed() < 20000) QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    if (!framed) {
        std::fprintf(stderr, "history_bench: the window never rendered a frame\n");
        std::exit(1);
    }
    return {std::chrono::duration<double>(SteadyClock::now() - start).count(), (residentBytes() - before) / 1048576.0};
}

// The headless service's part: the store opened, nothing read.
Start serviceStart(const std::filesystem::path& file) {
    const std::int64_t before = residentBytes();
    const auto start = SteadyClock::now();
    HistoryStore history(file, quiet);
    return {std::chrono::duration<double>(SteadyClock::now() - start).count(), (residentBytes() - before) / 1048576.0};
}

void figure(const char* name, double value, const char* unit, double baseline, const char* baselineUnit) {
    std::printf("%s\t%.2f\t%s\t%.2f %s\t%.2f\n", name, value, unit, baseline, baselineUnit, value / baseline);
}

}  // namespace

int main(int argc, char** argv) {
    int messages = 10'000, files = 10'000;
    for (int i = 1; i + 1 < argc; i += 2) {
        if (!std::strcmp(argv[i], "--messages")) messages = std::atoi(argv[i + 1]);
        if (!std::strcmp(argv[i], "--files")) files = std::atoi(argv[i + 1]);
    }
    configureApplication();
    QGuiApplication app(argc, argv);
    QTemporaryDir home;
    const std::filesystem::path full = home.filePath("full.sqlite3").toStdString();
    const std::filesystem::path empty = home.filePath("empty.sqlite3").toStdString();
    fill(full, messages, files);

    windowStart(empty, home);  // the first load of the QML and its fonts, paid once per process
    const Start emptyStart = windowStart(empty, home);
    const Start fullStart = windowStart(full, home);
    char name[128];
    std::snprintf(name, sizeof name, "history: window start, %d messages (64 MiB) + %d files", messages, files);
    figure(name, 1000 * fullStart.seconds, "ms", 1000 * emptyStart.seconds, "ms empty");
    std::snprintf(name, sizeof name, "history: window start memory, %d messages (64 MiB) + %d files", messages, files);
    figure(name, fullStart.mib, "MiB", std::max(emptyStart.mib, 0.1), "MiB empty");
    serviceStart(empty);
    const Start emptyService = serviceStart(empty);
    const Start fullService = serviceStart(full);
    figure("history: service start (store opened)", 1000 * fullService.seconds, "ms", 1000 * emptyService.seconds,
           "ms empty");
    figure("history: service start memory", fullService.mib, "MiB", std::max(emptyService.mib, 0.1), "MiB empty");

    // Storing: the caller's cost, then the writing thread's.
    constexpr int stored = 100'000;
    std::vector<std::string> texts;
    for (int i = 0; i < stored; ++i) texts.push_back(text(i));
    std::mutex mutex;
    std::vector<std::string> plain;
    auto start = SteadyClock::now();
    for (const std::string& t : texts) {
        const std::lock_guard lock(mutex);
        plain.push_back(t);
    }
    const double plainNs = 1e9 * std::chrono::duration<double>(SteadyClock::now() - start).count() / stored;

    const std::filesystem::path store = home.filePath("store.sqlite3").toStdString();
    HistoryStore history(store, quiet);
    start = SteadyClock::now();
    for (int i = 0; i < stored; ++i) history.addMessage(texts[static_cast<size_t>(i)], i, "192.168.1.23");
    const double queuedNs = 1e9 * std::chrono::duration<double>(SteadyClock::now() - start).count() / stored;
    history.flush();
    const double committedUs = 1e6 * std::chrono::duration<double>(SteadyClock::now() - start).count() / stored;
    figure("history: one message queued (caller)", queuedNs, "ns", plainNs, "ns vector push");
    figure("history: one message committed (writer)", committedUs, "us", queuedNs / 1000, "us queued");
    return 0;
}
