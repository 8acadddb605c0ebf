/*
 * Implements DesktopPage, the Frontend that passes each core call on to a wrapped window while
 * mirroring the state to live browser pages as JSON frames. Updates go through the ScreenModel,
 * whose deltas go out as "update" frames, and a newly added page first gets a full snapshot.
 * Offers and sender questions go to the window unless pagesAnswer() hands them to the pages. They
 * then wait in m_offers or m_questions until a page answers, the core withdraws them, or the
 * destructor answers them. act() sends each page action by name to a handler that gives an HTTP
 * status and, on trouble, a bar.
 */
#include "desktop/desktop_page.hpp"

#include "desktop/desktop_opener.hpp"
#include "files/path_text.hpp"
#include "history/history_store.hpp"
#include "messages/uri_reference.hpp"
#include "pairing/pairing.hpp"
#include "sharing/shared_items.hpp"
#include "texts.hpp"

#include <algorithm>
#include <filesystem>

namespace pelnor {

using nlohmann::json;

namespace {

// Wraps the bar as {"bar": {...}}, the body an action answers with; tell() takes the inner object
// for its frame.
json bar(std::string_view kind, std::string text) { return {{"bar", {{"kind", kind}, {"text", std::move(text)}}}}; }

// Shared by the "offer" frame and the snapshot, so a page describes an offer the same way either
// way it learns of it.
json offerJson(const FileOffer& offer) {
    json files = json::array();
    for (const OfferedFile& file : offer.files)
        files.push_back({{"name", file.name}, {"size", file.size}, {"type", file.type}});
    return {{"id", offer.id}, {"androidName", offer.androidName}, {"files", std::move(files)}};
}

// The argument `key` when it is a text; null otherwise.
const std::string* textArgument(const json& arguments, const char* key) {
    const auto found = arguments.find(key);
    return found != arguments.end() && found->is_string() ? found->get_ptr<const std::string*>() : nullptr;
}

// Shared by the "question" frame and the snapshot, like offerJson.
json questionJson(const SenderQuestion& question) {
    return {{"id", question.id},
            {"address", question.address},
            {"what", describeSending(question)},
            {"firstLine", question.firstLine}};
}

}  // namespace

DesktopPage::DesktopPage(Frontend& window, LoginCodes& codes, Pairing& pairing, SharedItems& sharing, const Log& log)
    : m_window(window), m_pairing(pairing), m_sharing(sharing), m_log(log), m_access(codes) {}

DesktopPage::~DesktopPage() {
    // Offers still open answer with nothing accepted.
    for (auto& [id, pending] : m_offers) pending.done({});
    // Questions still open are declined, so every held callback is called once before the page
    // goes.
    for (auto& [id, pending] : m_questions) pending.done(SenderAnswer::decline);
}

// Counts as attached while the window is, while any page is open, or once serveAsWindow gave an
// offerWaits handler, even with no page open.
bool DesktopPage::attached() const { return m_window.attached() || !m_pages.empty() || m_host.offerWaits; }

// The shown window always takes precedence; otherwise an open page, or a host that waits for one,
// answers.
bool DesktopPage::pagesAnswer() const { return !m_window.attached() && (!m_pages.empty() || m_host.offerWaits); }

void DesktopPage::broadcast(const json& frame) {
    if (m_pages.empty()) return;
    // Dumped once and shared by every page; invalid UTF-8 is replaced rather than throwing.
    const auto text = std::make_shared<const std::string>(frame.dump(-1, ' ', false, json::error_handler_t::replace));
    for (PageConnection* page : m_pages) page->send(text);
}

void DesktopPage::changed(const json& delta) {
    // An empty delta means the model did not change, so no frame is sent.
    if (delta.empty()) return;
    json frame = delta;
    frame["type"] = "update";
    broadcast(frame);
}

json DesktopPage::snapshotFrame() const {
    json state = m_model.snapshot();
    // The send links are asked for on each snapshot; without a provider the list is empty.
    state["sendLinks"] = m_sendLinks ? m_sendLinks() : json::array();
    state["appIncluded"] = static_cast<bool>(m_getApp);
    state["canShare"] = true;
    state["canChooseFiles"] = static_cast<bool>(m_chooseFiles);
    json offers = json::array();
    for (const auto& [id, pending] : m_offers) offers.push_back(offerJson(pending.offer));
    state["offers"] = std::move(offers);
    json questions = json::array();
    for (const auto& [id, pending] : m_questions) questions.push_back(questionJson(pending.question));
    state["questions"] = std::move(questions);
    // Settings are part of the snapshot only when a reader was offered.
    if (m_settings.read) state["settings"] = settingsState();
    return {{"type", "snapshot"}, {"state", std::move(state)}};
}

json DesktopPage::settingsState() const {
    json settings = m_settings.read();
    // Without a restartNeeded provider, no restart is reported as needed.
    settings["restartNeeded"] = m_settings.restartNeeded && m_settings.restartNeeded();
    settings["canRestart"] = static_cast<bool>(m_settings.restart);
    return settings;
}

void DesktopPage::settingsChanged() {
    if (m_settings.read) changed({{"settings", settingsState()}});
}

void DesktopPage::addPage(PageConnection& page) {
    m_pages.push_back(&page);
    page.send(
        std::make_shared<const std::string>(snapshotFrame().dump(-1, ' ', false, json::error_handler_t::replace)));
    if (m_host.pagesOpen) m_host.pagesOpen(m_pages.size());
}

void DesktopPage::removePage(PageConnection& page) {
    std::erase(m_pages, &page);
    if (m_host.pagesOpen) m_host.pagesOpen(m_pages.size());
}

void DesktopPage::update(const StateUpdate& update) {
    m_window.update(update);
    // The window is updated first; the model is told whether any page is open, and its delta goes
    // only to the open pages.
    changed(m_model.apply(update, !m_pages.empty()));
}

void DesktopPage::newMessageNotice() {
    m_window.newMessageNotice();
    broadcast({{"type", "notice"}});
}

void DesktopPage::callHistorySaved(const SavedCallHistory& saved) {
    m_window.callHistorySaved(saved);
    // The bar reads the first text, then the number of saved calls, then the second text.
    tell("success", std::string(texts::receivedCallHistory) + std::to_string(saved.calls) +
                        std::string(texts::callHistoryEntries));
}

void DesktopPage::tell(std::string_view kind, std::string text) {
    // The frame is the bar's inner object with "type" added: {"type": "bar", "kind": ..., "text":
    // ...}.
    json frame = bar(kind, std::move(text))["bar"];
    frame["type"] = "bar";
    broadcast(frame);
}

void DesktopPage::openUri(const std::string& uri, std::function<void(UriOpenResult)> done) {
    // With the window shown, or no page to answer, the window handles the link; otherwise it opens
    // on this computer.
    if (!pagesAnswer()) return m_window.openUri(uri, std::move(done));
    // A page is this computer's screen now: the link opens on it.
    if (openOnDesktop(uri)) return done({.outcome = UriOpenResult::Outcome::Opened});
    done({.outcome = UriOpenResult::Outcome::Failed, .error = "no program could be started to open it"});
}

void DesktopPage::offerFiles(const FileOffer& offer, std::function<void(OfferResult)> done) {
    if (!pagesAnswer()) return m_window.offerFiles(offer, std::move(done));
    json frame = offerJson(offer);
    frame["type"] = "offer";
    // Held by id until a page answers or the core withdraws it, so pages that connect later get it
    // in their snapshot; the host hears of it after the pages.
    m_offers.emplace(offer.id, PendingOffer{offer, std::move(done)});
    broadcast(frame);
    if (m_host.offerWaits) m_host.offerWaits(offer);
}

void DesktopPage::withdrawOffer(std::uint64_t id) {
    const auto pending = m_offers.find(id);
    // An id the page does not hold was the window's offer.
    if (pending == m_offers.end()) return m_window.withdrawOffer(id);
    // The callback is moved out and the entry erased before it runs, so a callback that calls back
    // into the page finds the offer already gone.
    auto done = std::move(pending->second.done);
    m_offers.erase(pending);
    broadcast({{"type", "offerClosed"}, {"id", id}});
    // A withdrawn offer is answered with nothing accepted.
    done({});
}

void DesktopPage::askSender(const SenderQuestion& question, std::function<void(SenderAnswer)> done) {
    if (!pagesAnswer()) return m_window.askSender(question, std::move(done));
    json frame = questionJson(question);
    frame["type"] = "question";
    m_questions.emplace(question.id, PendingQuestion{question, std::move(done)});
    broadcast(frame);
    if (m_host.questionWaits) m_host.questionWaits(question);
}

void DesktopPage::withdrawQuestion(std::uint64_t id) {
    const auto pending = m_questions.find(id);
    // An id the page does not hold was the window's question.
    if (pending == m_questions.end()) return m_window.withdrawQuestion(id);
    auto done = std::move(pending->second.done);
    m_questions.erase(pending);
    broadcast({{"type", "questionClosed"}, {"id", id}});
    // A withdrawn question is answered as declined.
    done(SenderAnswer::decline);
}

DesktopPage::ActionAnswer DesktopPage::answerQuestion(const json& arguments) {
    // The page's answer texts; "always" stands for alwaysAccept.
    static const std::map<std::string, SenderAnswer> answers = {
        {"accept", SenderAnswer::accept}, {"decline", SenderAnswer::decline}, {"always", SenderAnswer::alwaysAccept}};
    const auto id = arguments.find("id");
    const auto answer = arguments.find("answer");
    // The id must be an unsigned number and the answer one of the three texts; anything else is a
    // 400 with an error bar.
    if (id == arguments.end() || !id->is_number_unsigned() || answer == arguments.end() || !answer->is_string() ||
        !answers.contains(answer->get<std::string>()))
        return {400, bar("error", "The answer to the question is not readable")};
    const auto pending = m_questions.find(id->get<std::uint64_t>());
    if (pending == m_questions.end()) return {};  // answered in another page, or withdrawn
    auto done = std::move(pending->second.done);
    m_questions.erase(pending);
    broadcast({{"type", "questionClosed"}, {"id", id->get<std::uint64_t>()}});
    // For example {"id": 7, "answer": "always"} closes question 7 in every page, then gives
    // alwaysAccept to its callback.
    done(answers.at(answer->get<std::string>()));
    return {};
}

DesktopPage::ActionAnswer DesktopPage::answerOffer(const json& arguments) {
    const auto id = arguments.find("id");
    const auto accepted = arguments.find("accepted");
    if (id == arguments.end() || !id->is_number_unsigned() || accepted == arguments.end() || !accepted->is_array())
        return {400, bar("error", "The answer to the offer is not readable")};
    const auto pending = m_offers.find(id->get<std::uint64_t>());
    if (pending == m_offers.end()) return {};  // answered in another page, or withdrawn
    OfferResult result;
    // Example: with a.txt and b.txt offered, ["b.txt", 3, "b.txt", "c.txt"] gives ["b.txt"]: the
    // number and the unoffered name are skipped, the repeat dropped.
    for (const json& name : *accepted) {
        if (!name.is_string()) continue;
        const std::string text = name.get<std::string>();
        // Only names that were offered, each once.
        const bool offered = std::ranges::any_of(pending->second.offer.files,
                                                 [&](const OfferedFile& file) { return file.name == text; });
        if (offered && std::ranges::find(result.acceptedFiles, text) == result.acceptedFiles.end())
            result.acceptedFiles.push_back(text);
    }
    auto done = std::move(pending->second.done);
    m_offers.erase(pending);
    broadcast({{"type", "offerClosed"}, {"id", id->get<std::uint64_t>()}});
    done(std::move(result));
    return {};
}

DesktopPage::ActionAnswer DesktopPage::fileAction(std::string_view action, const std::string& name) {
    // An empty path means no listed file has that name, for every action below.
    const std::filesystem::path path = m_model.filePath(name);
    if (path.empty()) return {404, bar("error", "No file of that name is listed")};
    if (action == "remove-file") {
        // remove-file takes the row out of the list and the history only; the file stays on disk.
        if (m_history) m_history->removeFile(name);
        update({.removedFile = name});
        return {};
    }
    if (action == "delete-file") {
        std::error_code error;
        // remove() reports a missing file as "nothing removed", not as an error; the user must learn why.
        if (!std::filesystem::remove(path, error) && !error)
            error = std::make_error_code(std::errc::no_such_file_or_directory);
        // A failed delete is still status 200: the request was read, and the page shows the reason
        // in its bar.
        if (error) return {200, bar("error", std::string(texts::errorDeletingFile) + error.message())};
        if (m_history) m_history->removeFile(name);
        update({.removedFile = name});
        return {200, bar("success", std::string(texts::fileDeleted))};
    }
    // Any other action reaches here as open-file, which opens the file.
    const bool reveal = action == "reveal-file";
    const bool share = action == "share-file";
    std::string error;
    if (!std::filesystem::exists(path)) error = "the file is no longer there";
    else if (!(share ? shareOnDesktop(path) : reveal ? revealOnDesktop(path) : openOnDesktop(path)))
        error = "no program could be started for it";
    if (error.empty()) return {};
    // A failure may mean files went missing, so the list is rechecked and its deltas sent before
    // the error bar.
    for (const json& delta : m_model.recheckMissing()) changed(delta);
    return {200, bar("error", std::string(share ? texts::errorSharingFile : texts::errorOpeningFile) + error)};
}

DesktopPage::ActionAnswer DesktopPage::pairingAction(std::string_view action, const json& arguments) {
    // Both phone actions need the phone's keyHash as a text.
    const std::string* keyHash = textArgument(arguments, "keyHash");
    if (!keyHash) return {400, bar("error", "No phone was named")};
    if (action == "forget-phone") {
        m_pairing.phones.forget(*keyHash);  // told to every face; already gone: nothing to do
        return {};
    }
    const std::string* name = textArgument(arguments, "name");
    if (!name) return {400, bar("error", "No name was given")};
    // A false rename means no paired phone has that keyHash.
    if (!m_pairing.phones.rename(*keyHash, *name)) return {404, bar("error", "No such phone is paired")};
    return {};  // told to every face
}

DesktopPage::ActionAnswer DesktopPage::changeSettings(const json& change) {
    const json current = m_settings.read();
    // Every key must already be in read() with the same JSON type, else the whole change is
    // refused before any of it applies; e.g. {"keepRunning": "yes"} fails where keepRunning is a
    // boolean.
    for (const auto& [key, value] : change.items()) {
        const auto now = current.find(key);
        if (now == current.end() || now->type() != value.type())
            return {400, bar("error", "That setting cannot be changed from the page")};
    }
    const std::optional<std::string> refusal = m_settings.change(change);
    // The pages get the settings again even on a refusal, since part of the change may already be
    // applied.
    settingsChanged();
    if (refusal) return {422, bar("error", *refusal)};
    return {};
}

// Sharing with the paired phones: each change reaches every face as a state
// update; a refusal is the page's bar.
DesktopPage::ActionAnswer DesktopPage::share(std::string_view action, const json& arguments) {
    // Gives the argument under `key` when it is a text, and nothing otherwise.
    const auto text = [&](const char* key) {
        const auto value = arguments.find(key);
        return value != arguments.end() && value->is_string() ? std::optional(value->get<std::string>()) : std::nullopt;
    };
    // Starts with no refusal; unshare and unshare-all leave it so.
    SharedItems::Result result;
    if (action == "share-text") {
        const auto shared = text("text");
        if (!shared) return {400, bar("error", "No text was given")};
        result = m_sharing.shareText(*shared);
    } else if (action == "share-path") {
        const auto path = text("path");
        if (!path) return {400, bar("error", "No file was named")};
        // A path the page's user typed: only a whole one names a file; a
        // relative one would be taken from wherever the service started.
        if (!pathFromUtf8(*path).is_absolute()) return {422, bar("error", "Give the file's whole path, from the top")};
        result = m_sharing.shareFile(pathFromUtf8(*path));
    } else if (action == "unshare") {
        const auto id = text("id");
        if (!id) return {400, bar("error", "No shared item was named")};
        m_sharing.remove(*id);  // already gone: nothing to do
    } else {
        // Reached only for "unshare-all", the one action left of the four act() sends here.
        m_sharing.removeAll();
    }
    if (result.refusal) return {422, bar("error", describeRefusal(*result.refusal))};
    return {};
}

DesktopPage::ActionAnswer DesktopPage::act(std::string_view action, const json& arguments) {
    // Every action's arguments must be a JSON object, even an empty one.
    if (!arguments.is_object()) return {400, bar("error", "The request is not readable")};
    if (action == "answer-offer") return answerOffer(arguments);
    if (action == "answer-question") return answerQuestion(arguments);
    if (action == "clear-messages") {
        if (m_history) m_history->clearMessages();
        update({.messagesCleared = true});
        return {};
    }
    if (action == "clear-files") {
        if (m_history) m_history->clearFiles();
        update({.filesCleared = true});
        return {};
    }
    if (action == "recheck-files") {
        // Files can go behind the program's back: the received ones and the shared ones alike.
        for (const json& delta : m_model.recheckMissing()) changed(delta);
        m_sharing.recheck();
        return {};
    }
    if (action == "share-text" || action == "share-path" || action == "unshare" || action == "unshare-all")
        return share(action, arguments);
    if (action == "forget-phone" || action == "rename-phone") return pairingAction(action, arguments);
    if (action == "forget-sender") {
        const std::string* address = textArgument(arguments, "address");
        if (!address) return {400, bar("error", "No address was named")};
        if (!m_pairing.accepted.forget(*address)) return {404, bar("error", "That address is not always accepted")};
        return {};  // told to every face
    }
    // settings, get-app, choose-files and restart fall through to the 404 when their provider was
    // not given.
    if (action == "settings" && m_settings.read) return changeSettings(arguments);
    if (action == "get-app" && m_getApp) {
        m_getApp();
        return {};
    }
    if (action == "choose-files" && m_chooseFiles) {
        m_chooseFiles();
        return {};
    }
    if (action == "restart" && m_settings.restart) {
        m_settings.restart();
        return {};
    }
    if (action == "open-link") {
        const auto url = arguments.find("url");
        if (url == arguments.end() || !url->is_string()) return {400, bar("error", "No link was given")};
        std::optional<std::string> link;
        // A link that linkToOpen rejects with UriError is handled like one it does not return:
        // nothing opens and no error is shown.
        try {
            link = linkToOpen(url->get<std::string>());
        } catch (const UriError&) {
        }
        if (!link) return {};  // not a link the desktop could open
        if (!openOnDesktop(*link)) return {200, bar("error", "The link could not be opened")};
        return {};
    }
    if (action == "open-file" || action == "reveal-file" || action == "share-file" || action == "delete-file" ||
        action == "remove-file") {
        const auto name = arguments.find("name");
        if (name == arguments.end() || !name->is_string()) return {400, bar("error", "No file was named")};
        return fileAction(action, name->get<std::string>());
    }
    // Any action name not matched above answers 404.
    return {404, bar("error", "This version of Pelnor cannot do that from the page yet")};
}

std::optional<std::string> DesktopPage::wholeMessage(std::int64_t id) const {
    const auto held = m_model.message(id);
    if (!held) return std::nullopt;
    // A text kept whole in the model is its own answer.
    if (!held->cut) return held->text;
    // A cut text is read whole from the history, and only for a positive id; otherwise there is no
    // whole text to give.
    if (m_history && id > 0) return m_history->messageText(id);
    return std::nullopt;
}

}  // namespace pelnor
