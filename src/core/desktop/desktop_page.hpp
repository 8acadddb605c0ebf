#pragma once
// The desktop page: the window as a web page for a browser on this computer,
// served on a listener of its own bound to the loopback addresses only.
//
// It is the Frontend the core talks to. Every call goes on to the window it
// wraps (the Qt window, or a detached one when there is none), and the page
// keeps its own ScreenModel and its live connections (`GET /events`, one
// WebSocket each: a snapshot on connect, then each change as a delta, and
// the events: bars, the new-message notice, offers, questions about senders
// that are not paired). A question for the user (an offer, a sender, a link
// to open) goes to the window while the window is shown,
// else to the open pages; with neither, the window answers as it does.
// Runs on the service's loop, as the core calls its frontend; no locks.
//
// The routes (see desktopRoutes) need a login (PageAccess) and act on the
// service's machine: files are opened and revealed there, texts cleared in
// the history too.

#include "desktop/page_access.hpp"
#include "desktop/screen_model.hpp"
#include "frontend.hpp"
#include "log.hpp"

#include <nlohmann/json.hpp>

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace pelnor {

class HistoryStore;
struct Pairing;
class SharedItems;

// One open page's live connection: sends the frames it is given, in order.
class PageConnection {
public:
    virtual ~PageConnection() = default;
    virtual void send(std::shared_ptr<const std::string> frame) = 0;
};

// What a program whose window is the page hears of it, on the service's loop.
struct PageHost {
    std::function<void(const FileOffer&)> offerWaits;          // an offer the pages have, opened or not
    std::function<void(const SenderQuestion&)> questionWaits;  // the same for a question about a sender
    std::function<void(std::size_t)> pagesOpen;                // the number of open pages, on each change
};

// The user's settings where the page shows and changes them: the program's
// own (the window's, or the settings file where there is no window). Called
// on the service's loop.
struct PageSettings {
    // The settings by key, each a switch (a boolean) or a text: any of
    // "startAtLogin", "keepRunning", "openLinksAutomatically" and
    // "downloadDirectory". A key left out is not offered.
    std::function<nlohmann::json()> read;
    // Applies `change`: some of read()'s keys, each with a value of its
    // type. Gives the refusal to show, or nothing; a refusal may come after
    // some of the change was applied.
    std::function<std::optional<std::string>(const nlohmann::json& change)> change;
    // Whether a change waits for the program's next start.
    std::function<bool()> restartNeeded;
    // Ends this run and starts the program again; empty where it cannot.
    std::function<void()> restart;
};

class DesktopPage final : public Frontend {
public:
    // `pairing` holds the paired phones the page forgets and renames, and
    // the addresses always accepted that it removes; `sharing` what the page
    // shares with the paired phones and unshares.
    DesktopPage(Frontend& window, LoginCodes& codes, Pairing& pairing, SharedItems& sharing, const Log& log);
    ~DesktopPage() override;

    bool attached() const override;
    void update(const StateUpdate& update) override;
    void newMessageNotice() override;
    void callHistorySaved(const SavedCallHistory& saved) override;
    void openUri(const std::string& uri, std::function<void(UriOpenResult)> done) override;
    void offerFiles(const FileOffer& offer, std::function<void(OfferResult)> done) override;
    void withdrawOffer(std::uint64_t id) override;
    void askSender(const SenderQuestion& question, std::function<void(SenderAnswer)> done) override;
    void withdrawQuestion(std::uint64_t id) override;

    // On a desktop whose window is this page (the Windows program): with
    // neither the wrapped window shown nor a page open, a question (an
    // offer) waits in the page's state for the next page that connects, and
    // the host hears of each offer to tell the user; links open on this computer. The
    // page counts as attached from then on. Call before the service runs.
    void serveAsWindow(PageHost host) { m_host = std::move(host); }

    // The settings the pages show (the snapshot's "settings": read()'s keys,
    // "restartNeeded" and "canRestart") and change (the action "settings",
    // after which every page gets the settings again; "restart"). Without
    // them both actions answer 404. Call before the service runs.
    void offerSettings(PageSettings settings) { m_settings = std::move(settings); }
    // The settings changed elsewhere (the tray's menu): the pages get them again.
    void settingsChanged();

    // The history as it was at the start, and where changes go from now on.
    void restore(const History& history) { m_model.restore(history); }
    void keepHistoryIn(HistoryStore& store) { m_history = &store; }
    // What the snapshot tells besides the model: the send page's addresses
    // ({"label", "url"} each, asked each time a page connects).
    void describe(std::function<nlohmann::json()> sendLinks) { m_sendLinks = std::move(sendLinks); }
    // The companion app is included, and `getApp` hands it to the user (the
    // action "get-app"); without it the action answers 404.
    void offerApp(std::function<void()> getApp) { m_getApp = std::move(getApp); }
    // The desktop's own file chooser is there (the snapshot's
    // "canChooseFiles"), and `choose` opens it (the action "choose-files",
    // answered at once; the chosen files come as changes of the list).
    // Without it the action answers 404.
    void offerFileChooser(std::function<void()> choose) { m_chooseFiles = std::move(choose); }
    // The open pages show a bar of this kind ("success", "error") and text.
    void tell(std::string_view kind, std::string text);

    // Asks the open pages to show one of their dialogs ("send", "settings").
    void present(std::string_view dialog) { broadcast({{"type", "present"}, {"dialog", dialog}}); }

    PageAccess& access() { return m_access; }

    // The page's own requests (desktop_routes.cpp). A page added is sent
    // the snapshot first.
    void addPage(PageConnection& page);
    void removePage(PageConnection& page);
    // An action of the page: its answer ({} or {"bar": ...}) and the status.
    struct ActionAnswer {
        unsigned status = 200;
        nlohmann::json body = nlohmann::json::object();
    };
    ActionAnswer act(std::string_view action, const nlohmann::json& arguments);
    // The path of the file listed under `name`; empty when none is.
    std::filesystem::path filePath(std::string_view name) const { return m_model.filePath(name); }
    // A text's whole for Copy; none when only its start is kept.
    std::optional<std::string> wholeMessage(std::int64_t id) const;

private:
    void broadcast(const nlohmann::json& frame);
    void changed(const nlohmann::json& delta);
    // Whether the pages answer the questions: the window is not shown, and
    // a page is open or one is waited for.
    bool pagesAnswer() const;
    nlohmann::json snapshotFrame() const;
    ActionAnswer answerOffer(const nlohmann::json& arguments);
    ActionAnswer answerQuestion(const nlohmann::json& arguments);
    ActionAnswer fileAction(std::string_view action, const std::string& name);
    ActionAnswer pairingAction(std::string_view action, const nlohmann::json& arguments);
    ActionAnswer changeSettings(const nlohmann::json& change);
    ActionAnswer share(std::string_view action, const nlohmann::json& arguments);
    nlohmann::json settingsState() const;

    Frontend& m_window;
    Pairing& m_pairing;
    SharedItems& m_sharing;
    const Log& m_log;
    PageAccess m_access;
    ScreenModel m_model;
    HistoryStore* m_history = nullptr;
    std::function<nlohmann::json()> m_sendLinks;
    PageHost m_host;
    PageSettings m_settings;
    std::function<void()> m_getApp;
    std::function<void()> m_chooseFiles;
    std::vector<PageConnection*> m_pages;
    struct PendingOffer {
        FileOffer offer;
        std::function<void(OfferResult)> done;
    };
    std::map<std::uint64_t, PendingOffer> m_offers;  // by FileOffer::id, shown in the pages
    struct PendingQuestion {
        SenderQuestion question;
        std::function<void(SenderAnswer)> done;
    };
    std::map<std::uint64_t, PendingQuestion> m_questions;  // by SenderQuestion::id, shown in the pages
};

}  // namespace pelnor
