// What the real window costs the updates the service sends it.
//
// Updates travel the service's own path: a thread of their own hands each
// StateUpdate to QtFrontend, which queues it onto ScreenState on the UI
// thread. Each update is timed from hand-over until the UI thread has applied
// it; the next one goes only then, so the figures are latencies, not a queue
// being drained. The same updates run twice in this process:
//   baseline - a ScreenState with no window loaded;
//   window   - the window loaded, shown and rendering (Messages tab for the
//              messages, Files tab for the files and the progress).
// Then a progress run: progress updates for a few seconds while the Files tab
// shows all the files, counted per second.
//
// Prints one tab-separated line per figure: name, value, unit, baseline, ratio
// (value / baseline). bench/run puts them in its table.
//
// Usage: window_bench [--messages N] [--files N] [--progress-seconds S] [--screenshot FILE]
// Needs a display: bench/run starts it under xvfb-run with QT_QPA_PLATFORM=xcb
// (the offscreen platform leaves out some of the window's items). Xvfb means
// Mesa's software renderer: the frames cost more CPU than on a GPU.

#include "log.hpp"
#include "no_desktop.hpp"
#include "qt_frontend.hpp"
#include "screen_actions.hpp"
#include "screen_requests.hpp"
#include "screen_state.hpp"
#include "settings.hpp"
#include "state_update.hpp"
#include "window.hpp"

#include <QElapsedTimer>
#include <QEventLoop>
#include <QGuiApplication>
#include <QQmlApplicationEngine>
#include <QQuickWindow>
#include <QTemporaryDir>
#include <QTimer>

#include <malloc.h>
#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <functional>
#include <semaphore>
#include <string>
#include <thread>
#include <vector>

namespace {

using namespace pelnor;
using Clock = std::chrono::steady_clock;

using bench::NoDesktop;

long residentKib() {
    std::ifstream status("/proc/self/status");
    std::string key;
    long value = 0;
    while (status >> key) {
        if (key == "VmRSS:") {
            status >> value;
            return value;
        }
        status.ignore(4096, '\n');
    }
    return 0;
}

StateUpdate message(int i) {
    char text[96];
    std::snprintf(text, sizeof text, "Text %06d from the phone: the train leaves at half past six, platform 4", i);
    return {.appendedMessage = std::string(text)};
}

StateUpdate file(int i) {
    char name[32];
    std::snprintf(name, sizeof name, "IMG_%06d.jpg", i);
    FileInfo info{.path = "/home/user/Downloads/" + std::string(name),
                  .size = "2.4 MB",
                  .speed = "11.2 MB",
                  .maxSpeed = "13.9 MB"};
    return {.storedFile = std::make_pair(std::string(name), info)};
}

StateUpdate progress(int i) {
    char speed[32];
    std::snprintf(speed, sizeof speed, "%d.%d MB/s", 10 + i % 7, i % 10);
    return {.progress = (i % 1000) / 10.0, .transferSpeed = std::string(speed), .maxSpeed = std::string("16.9 MB/s")};
}

struct Run {
    std::vector<double> latencies;  // seconds, one per update
    double seconds = 0;
    long residentGrowthKib = 0;  // over the rows after the warm-up
    int grownRows = 0;
    int frames = 0;

    double meanMicros() const { return 1e6 * seconds / static_cast<double>(latencies.size()); }
    double p99Micros() const {
        std::vector<double> sorted = latencies;
        std::sort(sorted.begin(), sorted.end());
        return 1e6 * sorted[static_cast<size_t>(0.99 * static_cast<double>(sorted.size() - 1))];
    }
    double perSecond() const { return static_cast<double>(latencies.size()) / seconds; }
    double bytesPerRow() const { return 1024.0 * static_cast<double>(residentGrowthKib) / grownRows; }
};

std::atomic<int> framesSwapped{0};

// Sends `count` updates one after the other from a thread of its own, as the
// service does, while this thread runs the event loop (and so the window's
// rendering). Stops early once `limit` has passed. Memory is counted after
// the first 1,000 updates (or tenth of them): the first rows fill the view
// with delegates, glyphs and textures once, a few MiB that are no cost of
// every row. Free heap pages are handed back first, so that rows filling the
// holes that loading the window left count as well.
Run send(QtFrontend& frontend, ScreenState& state, int count, const std::function<StateUpdate(int)>& make,
         std::chrono::duration<double> limit = std::chrono::hours(1)) {
    Run run;
    run.latencies.reserve(static_cast<size_t>(count));
    const int warmUp = std::min(1000, count / 10);
    long residentAfterWarmUp = residentKib();
    const int framesBefore = framesSwapped.load();
    std::binary_semaphore applied{0};
    QEventLoop loop;
    std::thread service([&] {
        const auto start = Clock::now();
        for (int i = 0; i < count && Clock::now() - start < limit; ++i) {
            if (i == warmUp) {
                malloc_trim(0);
                residentAfterWarmUp = residentKib();
            }
            const auto handedOver = Clock::now();
            frontend.update(make(i));
            // Queued after the update on the same object, so it runs once the update is applied.
            QMetaObject::invokeMethod(
                &state, [&applied] { applied.release(); }, Qt::QueuedConnection);
            applied.acquire();
            run.latencies.push_back(std::chrono::duration<double>(Clock::now() - handedOver).count());
        }
        run.seconds = std::chrono::duration<double>(Clock::now() - start).count();
        QMetaObject::invokeMethod(&loop, &QEventLoop::quit, Qt::QueuedConnection);
    });
    loop.exec();
    service.join();
    run.residentGrowthKib = residentKib() - residentAfterWarmUp;
    run.grownRows = static_cast<int>(run.latencies.size()) - warmUp;
    run.frames = framesSwapped.load() - framesBefore;
    return run;
}

// Lets the window catch up (layouts, the last frames) for a moment.
void pause(int milliseconds) {
    QEventLoop loop;
    QTimer::singleShot(milliseconds, &loop, &QEventLoop::quit);
    loop.exec();
}

void figure(const char* name, double value, const char* unit, double baseline, int decimals = 1) {
    char valueText[32], baselineText[32];
    std::snprintf(valueText, sizeof valueText, "%.*f", decimals, value);
    std::snprintf(baselineText, sizeof baselineText, "%.*f", decimals, baseline);
    std::printf("%s\t%s\t%s\tno window %s\t%.2f\n", name, valueText, unit, baselineText, value / baseline);
    std::fflush(stdout);
}

struct Options {
    int messages = 100000;
    int files = 10000;
    double progressSeconds = 3;
    const char* screenshot = nullptr;
};

Options parse(int argc, char** argv) {
    Options options;
    for (int i = 1; i + 1 < argc; i += 2) {
        if (std::strcmp(argv[i], "--messages") == 0) options.messages = std::atoi(argv[i + 1]);
        else if (std::strcmp(argv[i], "--files") == 0) options.files = std::atoi(argv[i + 1]);
        else if (std::strcmp(argv[i], "--progress-seconds") == 0) options.progressSeconds = std::atof(argv[i + 1]);
        else if (std::strcmp(argv[i], "--screenshot") == 0) options.screenshot = argv[i + 1];
        else {
            std::fprintf(stderr, "window_bench: unknown option %s\n", argv[i]);
            std::exit(2);
        }
    }
    if (options.messages < 1 || options.files < 1 || options.progressSeconds <= 0) {
        std::fprintf(stderr, "window_bench: counts and seconds must be positive\n");
        std::exit(2);
    }
    return options;
}

struct Runs {
    Run messages, files, progress;
};

Runs sendAll(QtFrontend& frontend, ScreenState& state, const Options& options,
             const std::function<void(int tab)>& showTab) {
    Runs runs;
    showTab(1);
    runs.messages = send(frontend, state, options.messages, message);
    showTab(2);
    runs.files = send(frontend, state, options.files, file);
    send(frontend, state, 1, [](int) { return StateUpdate{.isReceivingFile = true}; });
    pause(300);
    runs.progress = send(frontend, state, 100000000, progress, std::chrono::duration<double>(options.progressSeconds));
    return runs;
}

}  // namespace

int main(int argc, char** argv) {
    const Options options = parse(argc, argv);
    configureApplication();
    QGuiApplication app(argc, argv);
    NoDesktop desktop;
    const Log quiet([](std::string_view) {}, [](std::string_view) {});
    QTemporaryDir home;

    // The baseline: the same state and frontend, no window.
    ScreenState bareState;
    ScreenRequests bareRequests;
    QtFrontend bareFrontend(bareState, bareRequests, desktop);
    const Runs bare = sendAll(bareFrontend, bareState, options, [](int) {});

    ScreenState state;
    ScreenRequests requests;
    ScreenActions actions(state, requests, desktop, quiet, ":/assets/android_pelnor.apk");
    QtFrontend frontend(state, requests, desktop);
    frontend.setAttached(true);
    Settings settings(home.filePath("pelnor.conf"), home.filePath("pelnor.desktop"), "pelnor");
    QQmlApplicationEngine engine;
    if (!loadServerScreen(engine, state, requests, actions, settings)) {
        std::fprintf(stderr, "window_bench: the window did not load\n");
        return 1;
    }
    auto* window = qobject_cast<QQuickWindow*>(engine.rootObjects().first());
    QObject::connect(
        window, &QQuickWindow::frameSwapped, window, [] { ++framesSwapped; }, Qt::DirectConnection);
    window->show();
    QElapsedTimer waited;
    waited.start();
    while (framesSwapped.load() == 0 && waited.elapsed() < 10000) pause(10);
    if (framesSwapped.load() == 0) {
        std::fprintf(stderr, "window_bench: the window never rendered a frame\n");
        return 1;
    }
    QObject* tabs = window->findChild<QObject*>("tabBar");
    if (!tabs) {
        std::fprintf(stderr, "window_bench: no tab bar in the window\n");
        return 1;
    }
    const Runs shown = sendAll(frontend, state, options, [&](int tab) {
        tabs->setProperty("currentIndex", tab);
        pause(300);
    });
    pause(300);
    if (options.screenshot) window->grabWindow().save(options.screenshot);

    std::fprintf(stderr,
                 "window_bench: %d frames during %d message appends, %d during %d file appends, %d during progress\n",
                 shown.messages.frames, options.messages, shown.files.frames, options.files, shown.progress.frames);
    figure("window: message append, mean", shown.messages.meanMicros(), "us", bare.messages.meanMicros());
    figure("window: message append, p99", shown.messages.p99Micros(), "us", bare.messages.p99Micros());
    figure("window: memory per message row", shown.messages.bytesPerRow(), "B", bare.messages.bytesPerRow(), 0);
    figure("window: file append, mean", shown.files.meanMicros(), "us", bare.files.meanMicros());
    figure("window: file append, p99", shown.files.p99Micros(), "us", bare.files.p99Micros());
    figure("window: memory per file row", shown.files.bytesPerRow(), "B", bare.files.bytesPerRow(), 0);
    char name[96];
    std::snprintf(name, sizeof name, "window: progress updates, %d files shown", options.files);
    figure(name, shown.progress.perSecond(), "1/s", bare.progress.perSecond(), 0);
    std::snprintf(name, sizeof name, "window: frames while appending messages");
    std::printf("%s\t%.0f\t1/s\t\t\n", name, shown.messages.frames / shown.messages.seconds);
    return 0;
}
