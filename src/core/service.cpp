/*
 * Builds the service around one single-threaded event loop and runs it, with Impl owning the loop,
 * the memory budgets, the disk threads, pairing, sharing, the desktop page, and the discovery and
 * loopback clients. start() waits the configured delay, then starts discovery, the phone-facing
 * HTTP server and the desktop page's listener, in that order. Most calls from other threads post
 * their work to the loop. update() is where a StateUpdate is recorded in ServiceState and the
 * history before the frontend hears it. loginLink waits under a mutex for the desktop listener's
 * port, which desktopListening settles once.
 */
#include "service.hpp"

#include "context.hpp"
#include "desktop/desktop_listener.hpp"
#include "desktop/desktop_page.hpp"
#include "desktop/desktop_routes.hpp"
#include "desktop/login_codes.hpp"
#include "discovery/responder.hpp"
#include "errors.hpp"
#include "files/path_text.hpp"
#include "history/history_gate.hpp"
#include "history/history_store.hpp"
#include "http/server.hpp"
#include "loopback/client.hpp"
#include "memory_budget.hpp"
#include "messages/link_opening.hpp"
#include "net/beast.hpp"
#include "net/send_addresses.hpp"
#include "pairing/pair_endpoint.hpp"
#include "pairing/pairing.hpp"
#include "pairing/sender_gate.hpp"
#include "routes.hpp"
#include "sharing/shared_items.hpp"
#include "texts.hpp"
#include "upload/block_pool.hpp"
#include "upload/disk_writer.hpp"
#include "upload/upload_file.hpp"

#include <algorithm>
#include <condition_variable>
#include <mutex>

namespace pelnor {
namespace {

// An empty configured directory means defaultDownloadDirectory().
std::filesystem::path downloadDirectoryOf(const ServiceConfig& config) {
    return config.downloadDirectory.empty() ? defaultDownloadDirectory() : config.downloadDirectory;
}

}  // namespace

struct Service::Impl {
    // Members are built in declaration order, not the order written here. ioc comes before
    // uploadBlocks, senders and context, which take its executor, and diskThreads comes before
    // context, which holds it. The budgets and uploadBlocks read the parameter `config`, which is
    // still whole because this->config is declared after them and moved into later. Everything
    // after that reads this->config.
    Impl(Service& self, ServiceConfig config, Frontend& frontend, const Log& log, Clock& clock, InterfaceLister lister)
        : bodyBudget(config.bodyMemoryBudget, config.bodyMemoryPerPeer),
          webSocketBudget(config.webSocketMemoryBudget),
          uploadBlocks(ioc.get_executor(), config.uploadMemoryBudget / DiskWriter::blockSize),
          config(std::move(config)),
          listInterfaces(std::move(lister)),
          loginCodes(clock),
          pairing(clock),
          sharing(clock),
          links(clock, [this] { return thisComputer(listInterfaces); }),
          page(frontend, loginCodes, pairing, sharing, log),
          senders(ioc.get_executor(), page, this->config, log, pairing.accepted),
          context{.executor = ioc.get_executor(),
                  .diskThreads = diskThreads,
                  .config = this->config,
                  .log = log,
                  .clock = clock,
                  .frontend = page,
                  .update = [&self](const StateUpdate& update) { self.update(update); },
                  .receiveText =
                      [this, &self](std::string text, std::string sender) {
                          // The coroutine runs on the loop, and `self` lets it list the text
                          // through Service::update.
                          return receiveText(self, std::move(text), std::move(sender));
                      },
                  .downloadDirectory = downloadDirectoryOf(this->config),
                  .bodyBudget = bodyBudget,
                  .webSocketBudget = webSocketBudget,
                  .uploadBlocks = uploadBlocks,
                  .senders = senders},
          work(net::make_work_guard(ioc)),
          startTimer(ioc),
          discovery(ioc.get_executor(), this->config, log, state, context.update),
          loopback(ioc.get_executor(), this->config, log, page, state, context.update, listInterfaces) {
        // From here on, changes to phones, shared items and accepted senders reach update(), as
        // discovery and loopback changes already do.
        pairing.phones.tellTo(context.update);
        sharing.tellTo(context.update);
        pairing.accepted.tellTo(context.update);
    }

    // The desktop listener's outcome: its port once bound (0: it could not
    // bind). Told once, by the listener's start; loginLink waits for it.
    void desktopListening(std::uint16_t port) {
        {
            // The port and the settled flag change together under the lock. Notifying after the
            // lock is released wakes every loginLink waiter.
            const std::lock_guard lock(desktopMutex);
            desktopPort = port;
            desktopSettled = true;
        }
        desktopChanged.notify_all();
    }

    ~Impl() {
        // The store outlives the service: it reports to the loop no more.
        if (history) history->onWritten({});
    }

    // The page's settings' choice for senders that are not paired, when they have one.
    void takeUnpairedSenders() {
        // Nothing changes when no reader is offered, when the key is absent or not a string, or
        // when unpairedSendersFrom gives no value.
        if (!readSettings) return;
        const nlohmann::json settings = readSettings();
        const auto choice = settings.find(unpairedSendersKey);
        if (choice == settings.end() || !choice->is_string()) return;
        if (const auto taken = unpairedSendersFrom(choice->get<std::string>())) senders.setting().set(*taken);
    }

    // Lists a received text once the history has room for it, then waits for its row.
    awaitable<bool> receiveText(Service& self, std::string text, std::string sender) {
        // lastMessageId is read as the argument to committed() with no suspension after update(),
        // so no other update can reset it in between.
        co_await gate.room(text.size());
        self.update({.appendedMessage = std::move(text), .sender = std::move(sender)});
        co_return co_await gate.committed(lastMessageId);
    }

    // Handlers hold shares of these, and wait in this, until their frames go, with the loop.
    MemoryBudget bodyBudget;
    MemoryBudget webSocketBudget;
    HistoryGate gate;
    // The event loop is declared first so that it outlives everything that
    // holds handlers in it.
    net::io_context ioc{1};
    BlockPool uploadBlocks;
    // Joined before the loop goes: a disk job that ends posts its completion there.
    net::thread_pool diskThreads{4};
    ServiceConfig config;
    InterfaceLister listInterfaces;
    DefaultRouteReader defaultRoute = defaultRouteInterface;
    ServiceState state;
    LoginCodes loginCodes;
    Pairing pairing;
    SharedItems sharing;  // what the paired phones may fetch
    LinkOpening links;    // which received links open on their own
    // The core's frontend: the window it was given, and the desktop page.
    DesktopPage page;
    SenderGate senders;
    Context context;
    net::executor_work_guard<net::io_context::executor_type> work;
    net::steady_timer startTimer;
    std::unique_ptr<HttpServer> http;
    std::unique_ptr<DesktopListener> desktop;
    std::function<nlohmann::json()> readSettings;  // the page's settings, when offered
    DiscoveryResponder discovery;
    LoopbackClient loopback;
    HistoryStore* history = nullptr;
    std::int64_t lastMessageId = 0;  // the history's id of the text update() listed last, 0 when not kept
    // What loginLink waits on: the desktop listener's outcome, or the stop.
    mutable std::mutex desktopMutex;
    std::condition_variable desktopChanged;
    std::uint16_t desktopPort = 0;  // the desktop page's listener, once bound
    bool desktopSettled = false;    // bound, or could not bind
    bool stopping = false;
};

Service::Service(ServiceConfig config, Frontend& frontend, const Log& log, Clock& clock, InterfaceLister lister)
    : m(std::make_unique<Impl>(*this, std::move(config), frontend, log, clock, std::move(lister))) {}

Service::~Service() = default;

void Service::keepHistoryIn(HistoryStore& store, const History& restored) {
    m->page.restore(restored);
    m->page.keepHistoryIn(store);
    m->history = &store;
    m->pairing.phones.keepIn(store);
    m->pairing.accepted.keepIn(store);
    m->sharing.keepIn(store);
    m->gate.keepIn(store);
    // The store's report is posted to the loop, so gate.written runs on the loop thread whichever
    // thread the store reports from. ~Impl clears this callback.
    store.onWritten([impl = m.get()](HistoryStore::Written report) {
        net::post(impl->ioc, [impl, report] { impl->gate.written(report); });
    });
}

void Service::run() {
    start();
    // A failure thrown by a handler outside any coroutine (inside a library's
    // completion handler) unwinds out of run(): its operation and whatever
    // it owned (a connection) are gone with it, everything else goes on.
    for (;;) {
        try {
            // After an exception escapes, run is called again and goes on with the remaining
            // handlers. It returns once the loop has no work left or is stopped.
            m->ioc.run();
            return;
        } catch (const std::exception& e) {
            m->context.log.report(std::string("Unhandled failure in the service loop: ") + e.what());
        } catch (...) {
            m->context.log.report("Unhandled failure in the service loop");
        }
    }
}

void Service::stop() {
    {
        const std::lock_guard lock(m->desktopMutex);
        // stopping is set under the same mutex loginLink waits on, so a waiting call wakes and
        // returns nothing. Resetting the work guard and stopping the loop then end run().
        m->stopping = true;
    }
    m->desktopChanged.notify_all();
    m->work.reset();
    m->ioc.stop();
}

void Service::start() {
    // The Downloads directory is known at once; creating it happens in the
    // background and nothing waits for it.
    net::post(m->ioc, [this] {
        const std::filesystem::path& directory = m->context.downloadDirectory;
        std::error_code ec;
        // create_directories reports failure through ec, so a directory that cannot be made is
        // only logged, and the sweep of stale uploads still runs.
        std::filesystem::create_directories(directory, ec);
        if (ec) m->context.log.report("Cannot create " + utf8Text(directory) + ": " + ec.message());
        removeStaleUploads(directory);
    });

    // The running flag is told at once, before the start delay. startHttpServer tells it again, or
    // sets it false when listening fails.
    update({.isServerRunning = true});

    m->startTimer.expires_after(m->config.startDelay);
    m->startTimer.async_wait([this](beast::error_code ec) {
        // A cancelled or failed wait starts nothing.
        if (ec) return;
        discoverDevices();
        startHttpServer();
        startDesktopPage();
    });
}

void Service::discoverDevices() {
    std::vector<NetInterface> interfaces;
    try {
        // A lister that throws leaves discovery unstarted, with the reason logged.
        interfaces = m->listInterfaces();
    } catch (const std::exception& e) {
        m->context.log.report("Cannot list network interfaces: " + describe(e));
        return;
    }
    m->discovery.start(interfaces);
}

void Service::startHttpServer() {
    const Log& log = m->context.log;
    Router table;
    try {
        // Without a route table no HTTP server is made, and the running flag stays as start() set
        // it.
        table = buildRouteTable(m->context, m->loopback, m->links, m->pairing, m->sharing);
    } catch (const std::exception& e) {
        log.report("Cannot build the route table: " + describe(e));
        return;
    }
    try {
        m->http = std::make_unique<HttpServer>(m->ioc.get_executor(),
                                               HttpContext{m->config, m->bodyBudget, m->context.log}, std::move(table));
        // listen and serve may throw, and any throw in this block logs the error and sets
        // isServerRunning to false.
        m->http->listen(m->config.httpAddress, m->config.httpPort);
        m->http->serve();
        log.line(std::string(texts::httpServerRunning) + m->config.httpAddress + ":" + std::to_string(httpPort()));
        update({.isServerRunning = true});
        // The loopback client gets httpPort(), which is the server's own port() rather than
        // config.httpPort once the server exists.
        initializeWebSocket();
        for (const NetInterface& interface : m->listInterfaces()) {
            for (const NetAddress& address : interface.addresses) {
                if (address.ipv4) log.line(std::string(texts::availableOn) + interface.name + " - " + address.text);
            }
        }
    } catch (const std::exception& e) {
        log.line(std::string(texts::errorStartingHttpServer) + describe(e));
        update({.isServerRunning = false});
    }
}

void Service::serveDesktopPageAsWindow(PageHost host) { m->page.serveAsWindow(std::move(host)); }

void Service::offerSettingsInDesktopPage(PageSettings settings) {
    // The choice for senders that are not paired holds at once: taken again after each change.
    m->readSettings = settings.read;
    // The wrapped change applies the unpaired-senders choice after every change, refused or not,
    // then returns the refusal as it came.
    settings.change = [impl = m.get(), change = std::move(settings.change)](const nlohmann::json& wanted) {
        std::optional<std::string> refusal = change(wanted);
        impl->takeUnpairedSenders();
        return refusal;
    };
    m->page.offerSettings(std::move(settings));
}

void Service::offerAppInDesktopPage(std::function<void()> getApp) { m->page.offerApp(std::move(getApp)); }

void Service::offerFileChooserInDesktopPage(FileChooser choose) {
    m->page.offerFileChooser([this, choose = std::move(choose)] {
        choose([this](std::vector<std::string> paths) {
            if (paths.empty()) return;  // cancelled
            // Refusals are told to the page as an "error" message built by describeRefusal.
            shareFiles(std::move(paths), [impl = m.get()](const ShareRefusal& refusal) {
                impl->page.tell("error", describeRefusal(refusal));
            });
        });
    });
}

void Service::desktopPageSettingsChanged() {
    // Posted so that the settings are read and the page is told on the loop thread.
    net::post(m->ioc, [impl = m.get()] {
        impl->takeUnpairedSenders();
        impl->page.settingsChanged();
    });
}

void Service::presentInDesktopPage(std::string dialog) {
    net::post(m->ioc, [impl = m.get(), dialog = std::move(dialog)] { impl->page.present(dialog); });
}

void Service::startDesktopPage() {
    const Log& log = m->context.log;
    try {
        Impl* impl = m.get();
        const Router routes = desktopRoutes(m->page, m->context, m->pairing.codes,
                                            [impl] { return impl->desktop ? impl->desktop->port() : 0; });
        m->desktop = std::make_unique<DesktopListener>(
            m->ioc.get_executor(), HttpContext{m->config, m->bodyBudget, log}, routes, m->config.desktopPort);
        m->desktop->serve();
        m->page.describe([impl] {
            nlohmann::json links = nlohmann::json::array();
            try {
                // Falls back to the configured HTTP port when the server was never made. Each
                // address that sendAddresses picks gets one link, pointing at /send.
                const std::string port = std::to_string(impl->http ? impl->http->port() : impl->config.httpPort);
                for (const SendAddress& reachable : sendAddresses(impl->listInterfaces(), impl->defaultRoute()))
                    links.push_back({{"label", reachable.interfaceName + " — " + reachable.address},
                                     {"url", "http://" + reachable.address + ":" + port + "/send"}});
            } catch (const std::exception&) {
                // No listing: the page says there is no network to point a phone at.
            }
            return links;
        });
        const std::uint16_t port = m->desktop->port();
        // When a nonzero configured port was not the one bound, the log names both ports. A
        // configured 0 is never reported.
        if (m->config.desktopPort != 0 && port != m->config.desktopPort)
            log.line(std::string(texts::desktopPortTaken) + std::to_string(m->config.desktopPort) +
                     std::string(texts::desktopPortUsed) + std::to_string(port));
        // Settles loginLink's wait with the bound port. On the failure below, 0 settles it, so
        // loginLink returns nothing rather than waiting out its patience.
        m->desktopListening(port);
    } catch (const std::exception& e) {
        log.line(std::string(texts::errorStartingDesktopPage) + describe(e));
        m->desktopListening(0);
    }
}

void Service::userChanged(StateUpdate change) {
    // User changes go straight to the page on the loop, bypassing update(), so ServiceState and
    // the history see nothing of them.
    net::post(m->ioc, [impl = m.get(), change = std::move(change)] { impl->page.update(change); });
}

void Service::forgetPhone(std::string keyHash) {
    net::post(m->ioc, [impl = m.get(), keyHash = std::move(keyHash)] { impl->pairing.phones.forget(keyHash); });
}

void Service::shareFiles(std::vector<std::string> utf8Paths, Refused refused) {
    net::post(m->ioc, [impl = m.get(), paths = std::move(utf8Paths), refused = std::move(refused)] {
        // Every path is tried, and only the first refusal is reported, with its `more` raised once
        // per later refusal. For three paths with the second and third refused, the second is
        // reported with more raised by one.
        std::optional<ShareRefusal> first;
        for (const std::string& path : paths) {
            auto refusal = impl->sharing.shareFile(pathFromUtf8(path)).refusal;
            if (!refusal) continue;
            if (first) ++first->more;
            else first = std::move(refusal);
        }
        if (first && refused) refused(std::move(*first));
    });
}

void Service::shareText(std::string text, Refused refused) {
    net::post(m->ioc, [impl = m.get(), text = std::move(text), refused = std::move(refused)] {
        auto refusal = impl->sharing.shareText(text).refusal;
        // A refusal is dropped when no `refused` callback was given.
        if (refusal && refused) refused(std::move(*refusal));
    });
}

void Service::unshare(std::string id) {
    net::post(m->ioc, [impl = m.get(), id = std::move(id)] { impl->sharing.remove(id); });
}

void Service::unshareAll() {
    net::post(m->ioc, [impl = m.get()] { impl->sharing.removeAll(); });
}

void Service::recheckShared() {
    net::post(m->ioc, [impl = m.get()] { impl->sharing.recheck(); });
}

void Service::renamePhone(std::string keyHash, std::string name) {
    net::post(m->ioc, [impl = m.get(), keyHash = std::move(keyHash), name = std::move(name)] {
        impl->pairing.phones.rename(keyHash, name);
    });
}

void Service::forgetSender(std::string address) {
    net::post(m->ioc, [impl = m.get(), address = std::move(address)] { impl->pairing.accepted.forget(address); });
}

void Service::initializeWebSocket() { m->loopback.initialize(httpPort()); }

void Service::update(const StateUpdate& update) {
    ServiceState& state = m->state;
    if (update.isServerRunning) state.isServerRunning = *update.isServerRunning;
    if (update.isConnected) state.isConnected = *update.isConnected;
    if (update.dropsOldestDevice && !state.devices.empty()) {
        state.knownDevices.erase(state.devices.front());
        state.devices.pop_front();
    }
    if (update.addedDevice) {
        state.devices.push_back(*update.addedDevice);
        state.knownDevices.insert(*update.addedDevice);
    }
    if (update.transfer) {
        const auto running = [](const TransferRow& row) {
            return row.stage == TransferRow::Stage::Running && row.direction == TransferRow::Direction::Receiving;
        };
        // runningTransfers counts the receiving transfers that are Running. A replaced row first
        // takes back its old contribution, then adds its new one, so a receiving row going from
        // Running to done moves the count by -1, then +0.
        auto [row, added] = state.transfers.try_emplace(update.transfer->id, *update.transfer);
        if (!added) {
            state.runningTransfers -= running(row->second);
            row->second = *update.transfer;
        }
        state.runningTransfers += running(row->second);
    }
    // An id not in the map finds nothing, and nothing is subtracted.
    if (const auto row = state.transfers.find(update.removedTransfer); row != state.transfers.end()) {
        state.runningTransfers -= row->second.stage == TransferRow::Stage::Running &&
                                  row->second.direction == TransferRow::Direction::Receiving;
        state.transfers.erase(row);
    }
    // Reset on every update, so it names only this update's text. It stays 0 without a history or
    // without an appended text.
    m->lastMessageId = 0;
    if (m->history && (update.appendedMessage || update.storedFile)) {
        // The text and the file of one update share one arrivedMs and sender, which is how restore
        // pairs a file's note with its file.
        const std::int64_t arrivedMs = m->context.clock.nowMicros() / 1000;
        if (update.appendedMessage)
            m->lastMessageId = m->history->addMessage(*update.appendedMessage, arrivedMs, update.sender);
        if (update.storedFile)
            m->history->storeFile(update.storedFile->first, update.storedFile->second, arrivedMs, update.sender);
    }
    // While another upload runs, the end of one is not the end of receiving.
    const bool stillReceiving = update.isReceivingFile == false && state.runningTransfers > 0;
    // Without a message id to add or a flag to drop, the update reaches the frontend unchanged.
    if (m->lastMessageId == 0 && !stillReceiving) return m->context.frontend.update(update);
    StateUpdate listed = update;
    // The window learns the text's id, to copy it whole from the history.
    listed.messageId = m->lastMessageId;
    if (stillReceiving) listed.isReceivingFile.reset();
    m->context.frontend.update(listed);
}

std::uint16_t Service::httpPort() const { return m->http ? m->http->port() : m->config.httpPort; }
std::uint16_t Service::desktopPort() const {
    const std::lock_guard lock(m->desktopMutex);
    return m->desktopPort;
}

std::optional<std::string> Service::loginLink(std::chrono::milliseconds patience) {
    // On the loop thread a wait would block the very listener it waits for, so patience drops to
    // zero.
    if (m->ioc.get_executor().running_in_this_thread()) patience = {};  // the listener binds on this thread
    std::unique_lock lock(m->desktopMutex);
    m->desktopChanged.wait_for(lock, patience, [this] { return m->desktopSettled || m->stopping; });
    // A timeout without settling leaves the port at 0, so that case also returns nothing.
    if (m->desktopPort == 0 || m->stopping) return std::nullopt;
    const std::uint16_t port = m->desktopPort;
    // The lock is released before a login code is issued.
    lock.unlock();
    return loginLinkFor(port, m->loginCodes.issue());
}

LoginCodes& Service::loginCodes() { return m->loginCodes; }
net::io_context& Service::ioContext() { return m->ioc; }
const ServiceState& Service::state() const { return m->state; }
const Context& Service::context() const { return m->context; }
LoopbackClient& Service::loopback() { return m->loopback; }
LinkOpening& Service::linkOpening() { return m->links; }
Pairing& Service::pairing() { return m->pairing; }
SharedItems& Service::sharedItems() { return m->sharing; }

UnpairedSendersSetting& Service::unpairedSenders() { return m->senders.setting(); }

std::string Service::pairingLink(const std::string& sendUrl) {
    return pairingLinkFor(sendUrl, m->pairing.codes.issue());
}
HttpServer* Service::httpServer() { return m->http.get(); }

}  // namespace pelnor
