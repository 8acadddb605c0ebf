#pragma once
// The service: one event loop on its own thread that runs the HTTP service,
// the discovery responder and the loopback client. Handlers run one at a
// time on that loop, so nothing here is locked. Only an upload's disk work
// runs elsewhere (on the disk threads), on data no other handler touches.
//
// This is the composition root of the core: it owns every part and hands
// each the few things it uses (see context.hpp for what handlers get).

#include "clock.hpp"
#include "config.hpp"
#include "frontend.hpp"
#include "history/history_store.hpp"
#include "log.hpp"
#include "net/interfaces.hpp"
#include "service_state.hpp"
#include "sharing/shared_items.hpp"

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace boost::asio {
class io_context;
}  // namespace boost::asio

namespace pelnor {

struct Context;
class HttpServer;
class LinkOpening;
struct Pairing;
class LoginCodes;
class LoopbackClient;
struct PageHost;
struct PageSettings;

class Service {
public:
    Service(ServiceConfig config, Frontend& frontend, const Log& log, Clock& clock = systemClock(),
            InterfaceLister listInterfaces = listNetInterfaces);
    ~Service();
    Service(const Service&) = delete;
    Service& operator=(const Service&) = delete;

    // Texts and files that arrive from now on go to `store` too (which must
    // outlive the service); `restored` is what it held at the start, for
    // the desktop page to list. Call before run().
    void keepHistoryIn(HistoryStore& store, const History& restored = {});

    // Runs the start hook, then the event loop until stop(). Call on the
    // thread that is to be the service thread.
    void run();
    // Any thread: ends run() soon after.
    void stop();

    // The start hook: Downloads directory, running flag, then after the start
    // delay discoverDevices and startHttpServer.
    void start();
    void discoverDevices();
    void startHttpServer();
    // The desktop page's listener, on the loopback addresses only.
    void startDesktopPage();
    // The desktop page is this program's window (the Windows program): see
    // DesktopPage::serveAsWindow. Call before run().
    void serveDesktopPageAsWindow(PageHost host);
    // The desktop page shows and changes these settings: see
    // DesktopPage::offerSettings. Call before run().
    void offerSettingsInDesktopPage(PageSettings settings);
    // The desktop page's "Get App" puts the companion app in Downloads and
    // shows it through `getApp` (any thread's work to do; called on the
    // service's loop). Without it the page offers the send page's code
    // instead. Call before run().
    void offerAppInDesktopPage(std::function<void()> getApp);
    // The desktop page's "Choose Files…" opens this desktop's own file
    // chooser: `choose` shows it (any thread's work to do; called on the
    // service's loop) and hands what the user chose (UTF-8 paths; none when
    // cancelled) to `chosen`, from any thread while the service lives. The
    // files are shared as shareFiles does; a refusal shows in the pages.
    // Without it the page keeps only its path box. Call before run().
    using FileChooser = std::function<void(std::function<void(std::vector<std::string> utf8Paths)> chosen)>;
    void offerFileChooserInDesktopPage(FileChooser choose);
    // Any thread: the settings changed elsewhere; the open pages get them again.
    void desktopPageSettingsChanged();
    // Any thread: the open desktop pages show their dialog `dialog` ("send",
    // "settings"), as the tray's menu asks.
    void presentInDesktopPage(std::string dialog);
    void initializeWebSocket();

    // Applies the fields the core keeps, queues what arrived for the history,
    // then hands the update to the window.
    void update(const StateUpdate& update);
    // Any thread: a change the user made in the window (a list cleared, a
    // file removed), for the desktop page to show; the history has it.
    void userChanged(StateUpdate change);
    // Any thread: forgets the paired phone whose key has this hash (see
    // PairedPhones::forget); every face hears of it as a state update.
    void forgetPhone(std::string keyHash);
    // Any thread: the paired phone takes a new name (PairedPhones::rename).
    void renamePhone(std::string keyHash, std::string name);
    // Any thread: the address is no longer always accepted; its next send
    // meets the setting again. Every face hears of it as a state update.
    void forgetSender(std::string address);

    // Any thread: shares with the paired phones (see SharedItems) the files
    // at these paths (UTF-8), each in place, or a text. What could not be
    // shared reaches `refused` once, on the service's thread: the first
    // refusal, counting the others in `more`; every face hears of what was
    // shared as state updates.
    using Refused = std::function<void(ShareRefusal refusal)>;
    void shareFiles(std::vector<std::string> utf8Paths, Refused refused = {});
    void shareText(std::string text, Refused refused = {});
    // Any thread: unshares the item of this id (none: nothing to do), or all.
    void unshare(std::string id);
    void unshareAll();
    // Any thread: looks at the shared files on the disk again (a face asks
    // when the user looks at it again).
    void recheckShared();

    // The HTTP port actually bound (the configured one unless that was 0).
    std::uint16_t httpPort() const;
    // The desktop page's port actually bound; 0 before it is (any thread).
    std::uint16_t desktopPort() const;

    // Any thread: a fresh one-time login link for the desktop page,
    // "http://127.0.0.1:<desktopPort()>/login?code=<code>" (loginCodes()
    // redeems the code once, within 60 s). The listener binds during the
    // start: until then this waits, at most `patience`, and gives nullopt
    // when it is not bound by then, when it could not bind, or when the
    // service stops meanwhile. On the service thread it never waits.
    std::optional<std::string> loginLink(std::chrono::milliseconds patience = std::chrono::seconds(5));
    // Any thread: `sendUrl` (a send page's address) with a fresh pairing
    // code, for a QR code: "<sendUrl>#pair=<code>", good once within 10
    // minutes; the last 8 are good at once.
    std::string pairingLink(const std::string& sendUrl);

    // What senders that are not paired meet from now on (any thread): the
    // user's setting, taken at once.
    UnpairedSendersSetting& unpairedSenders();

    // The codes of the links loginLink made (any thread).
    LoginCodes& loginCodes();

    // For tests and fuzz targets, which drive the parts on the service thread.
    boost::asio::io_context& ioContext();
    const ServiceState& state() const;
    const Context& context() const;
    LoopbackClient& loopback();
    LinkOpening& linkOpening();
    Pairing& pairing();          // paired phones, pairing codes, guess limits: service thread only
    SharedItems& sharedItems();  // service thread only
    HttpServer* httpServer();

private:
    struct Impl;
    std::unique_ptr<Impl> m;
};

}  // namespace pelnor
