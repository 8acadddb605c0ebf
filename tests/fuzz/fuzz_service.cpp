#include "fuzz_service.hpp"

#include "context.hpp"
#include "http/server.hpp"
#include "loopback/client.hpp"
#include "net/beast.hpp"
#include "routes.hpp"
#include "upload/upload_file.hpp"

#include <algorithm>
#include <array>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <optional>
#include <stdexcept>

#include <signal.h>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <unistd.h>

namespace pelnor::fuzz {
namespace fs = std::filesystem;

namespace {

// Every fuzz input ends with the end of its connection, so a session never
// needs a timeout to finish: timeouts this long never fire during a run.
constexpr auto neverDuringARun = std::chrono::hours(1);

// A session still waiting this long after its input ended waits for
// nothing (so does a loopback connection that takes this long).
constexpr auto stuck = std::chrono::seconds(5);

// An answer is kept up to this size; the rest is read and dropped.
constexpr std::size_t answerLimit = 1 << 20;

constexpr std::string_view rootPrefix = "pelnor-fuzz-";  // then the process id

// Removes the temporary homes of fixtures whose process has ended: a crash
// skips the destructor.
void removeOrphans(const fs::path& parent) {
    std::error_code ec;
    for (fs::directory_iterator it(parent, ec), end; !ec && it != end; it.increment(ec)) {
        const std::string name = it->path().filename().string();
        if (!name.starts_with(rootPrefix)) continue;
        const int pid = std::atoi(name.c_str() + rootPrefix.size());
        if (pid > 0 && kill(pid, 0) != 0 && errno == ESRCH) {
            std::error_code ignored;
            fs::remove_all(it->path(), ignored);
        }
    }
}

}  // namespace

void fail(std::string_view why) {
    std::fprintf(stderr, "fuzz fixture: %.*s\n", static_cast<int>(why.size()), why.data());
    std::abort();
}

struct FuzzService::Loopback {
    explicit Loopback(net::io_context& ioc) : acceptor(ioc, tcp::endpoint(net::ip::make_address("127.0.0.1"), 0)) {}
    tcp::acceptor acceptor;
};

FuzzService::FuzzService() : m_log([](std::string_view) {}, [](std::string_view) {}) {
    // In memory where the system offers it: the fsync of every saved file is free there.
    const fs::path parent = fs::is_directory("/dev/shm") ? fs::path("/dev/shm") : fs::temp_directory_path();
    removeOrphans(parent);
    std::string pattern = (parent / (std::string(rootPrefix) + std::to_string(getpid()) + "-XXXXXX")).string();
    if (!mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp failed");
    m_root = pattern;
    const fs::path home = m_root / "home";
    fs::create_directory(home);
    setenv("HOME", home.c_str(), 1);
    m_downloads = defaultDownloadDirectory();
    if (m_downloads != home / "Downloads") fail("Downloads is not resolved from HOME");

    ServiceConfig config;
    config.httpPort = 0;
    config.discoveryPort = 0;
    config.startDelay = std::chrono::hours(24);  // the service itself never starts listening
    config.headerTimeout = neverDuringARun;
    config.bodyInactivityTimeout = neverDuringARun;
    config.transferResetDelay = std::chrono::milliseconds(0);
    m_service =
        std::make_unique<Service>(config, m_frontend, m_log, systemClock(), [] { return std::vector<NetInterface>{}; });
    m_service->start();
    m_service->ioContext().poll();  // the start hook creates Downloads
    if (m_service->context().downloadDirectory != m_downloads || !fs::is_directory(m_downloads))
        fail("the service did not make its Downloads directory in the temporary home");
    m_loopback = std::make_unique<Loopback>(m_service->ioContext());

    m_watch = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    constexpr std::uint32_t made = IN_CREATE | IN_MOVED_TO;
    if (m_watch < 0 || inotify_add_watch(m_watch, m_root.c_str(), made) < 0 ||
        inotify_add_watch(m_watch, home.c_str(), made) < 0)
        throw std::runtime_error("cannot watch the temporary home");
    m_downloadsWatch = inotify_add_watch(m_watch, m_downloads.c_str(), made);
    if (m_downloadsWatch < 0) throw std::runtime_error("cannot watch Downloads");
}

Router FuzzService::routeTable() {
    return buildRouteTable(m_service->context(), m_service->loopback(), m_service->linkOpening(), m_service->pairing(),
                           m_service->sharedItems());
}

HttpContext FuzzService::httpContext() {
    const Context& context = m_service->context();
    return {context.config, context.bodyBudget, context.log};
}

FuzzService::~FuzzService() {
    if (m_watch >= 0) close(m_watch);
    std::error_code ignored;
    fs::remove_all(m_root, ignored);
}

std::string FuzzService::exchange(const std::shared_ptr<const Router>& router, std::string_view bytes) {
    emptyDownloads();
    auto& ioc = m_service->ioContext();
    ioc.restart();

    // Connected on the loop rather than by blocking calls, which libFuzzer's
    // timer signal may interrupt.
    tcp::socket client(ioc);
    std::optional<tcp::socket> server;
    bool connected = false;
    client.async_connect(m_loopback->acceptor.local_endpoint(), [&](beast::error_code ec) {
        if (ec) fail("cannot connect: " + ec.message());
        connected = true;
    });
    m_loopback->acceptor.async_accept([&](beast::error_code ec, tcp::socket socket) {
        if (ec) fail("cannot accept: " + ec.message());
        server.emplace(std::move(socket));
    });
    while (!connected || !server) runOne("the connection");

    bool done = false;
    Connection connection{server->remote_endpoint().address()};
    net::co_spawn(ioc, runSession(httpContext(), router, std::move(*server), connection),
                  [&](std::exception_ptr escaped) {
                      if (escaped) fail("an exception escaped the session");
                      done = true;
                  });

    // Write everything, then say the input has ended; read whatever comes back.
    net::async_write(client, net::buffer(bytes), [&](beast::error_code, std::size_t) {
        beast::error_code ignored;
        client.shutdown(tcp::socket::shutdown_send, ignored);
    });
    std::string answer;
    std::array<char, 4096> piece;
    std::function<void(beast::error_code, std::size_t)> drain = [&](beast::error_code ec, std::size_t n) {
        answer.append(piece.data(), std::min(n, answerLimit - std::min(answer.size(), answerLimit)));
        if (!ec) client.async_read_some(net::buffer(piece), drain);
    };
    client.async_read_some(net::buffer(piece), drain);

    while (!done) runOne("the end of the session, although its input has ended");
    // What the session left behind is ready now: the rest of its answer,
    // cancelled timers, an immediate transfer reset.
    while (ioc.poll() > 0) {
    }
    beast::error_code ignored;
    client.close(ignored);
    ioc.poll();
    checkConfined();
    return answer;
}

void FuzzService::runOne(std::string_view waitingFor) {
    if (m_service->ioContext().run_one_for(stuck) == 0) fail("still waiting for " + std::string(waitingFor));
}

void FuzzService::emptyDownloads() {
    for (const std::string& name : m_saved) unlink((m_downloads / name).c_str());
    m_saved.clear();
}

// Only Downloads got new entries, each of them a plain file, and no upload's
// temporary file is left.
void FuzzService::checkConfined() {
    alignas(inotify_event) char events[64 * 1024];
    for (;;) {
        const ssize_t size = read(m_watch, events, sizeof events);
        if (size < 0 && errno == EINTR) continue;
        if (size <= 0) break;
        for (const char* at = events; at < events + size;) {
            const auto* event = reinterpret_cast<const inotify_event*>(at);
            at += sizeof(inotify_event) + event->len;
            if (event->mask & IN_Q_OVERFLOW) fail("too many files made to follow");
            const std::string name = event->len ? event->name : "";
            if (event->wd != m_downloadsWatch) fail("made outside the Downloads directory: " + name);
            if (event->mask & IN_ISDIR) fail("a directory made in Downloads: " + name);
            m_saved.push_back(name);
        }
    }
    std::sort(m_saved.begin(), m_saved.end());
    m_saved.erase(std::unique(m_saved.begin(), m_saved.end()), m_saved.end());
    std::erase_if(m_saved, [this](const std::string& name) {
        struct stat status;
        if (lstat((m_downloads / name).c_str(), &status) != 0) return true;  // a temporary, renamed or removed
        if (!S_ISREG(status.st_mode)) fail("not a plain file in Downloads: " + name);
        if (isTemporaryUploadName(name))
            fail("an upload's temporary file outlived its request, or a file took a temporary's name: " + name);
        return false;
    });
}

}  // namespace pelnor::fuzz
