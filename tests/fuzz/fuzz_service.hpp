#pragma once
// A service that is never started, used only for its event loop, state and
// configuration, and a way to push raw bytes through one HTTP session.
//
// Its home is a temporary directory (HOME points there, and the Downloads
// directory is resolved from it as in the application). The fixture watches
// that directory, the home and Downloads (inotify: one read per session), and
// aborts when anything is made outside Downloads, when Downloads gets a
// directory or anything but a plain file, or when a file with the name of an
// upload's temporary is left after a request (a temporary that outlived its
// upload, or a received file that took such a name).

#include "frontend.hpp"
#include "http/router.hpp"
#include "log.hpp"
#include "service.hpp"

#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace pelnor::fuzz {

// Answers every question of the service at once, each way in turn by the
// question's size: a link opens, fails or cannot be opened by its length
// modulo 3; an offer accepts every other file.
class ImmediateFrontend final : public Frontend {
public:
    bool attached() const override { return true; }
    void update(const StateUpdate&) override {}
    void newMessageNotice() override {}
    void callHistorySaved(const SavedCallHistory&) override {}
    void openUri(const std::string& uri, std::function<void(UriOpenResult)> done) override {
        const auto outcome = static_cast<UriOpenResult::Outcome>(uri.size() % 3);
        done({outcome, outcome == UriOpenResult::Outcome::Failed ? "no opener" : ""});
    }
    void offerFiles(const FileOffer& offer, std::function<void(OfferResult)> done) override {
        OfferResult result;
        for (std::size_t i = 0; i < offer.files.size(); i += 2) result.acceptedFiles.push_back(offer.files[i].name);
        done(result);
    }
    void withdrawOffer(std::uint64_t) override {}
    void askSender(const SenderQuestion& question, std::function<void(SenderAnswer)> done) override {
        done(static_cast<SenderAnswer>(question.address.size() % 3));
    }
    void withdrawQuestion(std::uint64_t) override {}
};

// Writes `why` to standard error and aborts, which libFuzzer reports as a crash.
[[noreturn]] void fail(std::string_view why);

class FuzzService {
public:
    FuzzService();
    ~FuzzService();
    Service& service() { return *m_service; }
    // The service's route table, as its HTTP service would serve it.
    Router routeTable();
    HttpContext httpContext();
    const std::filesystem::path& downloads() const { return m_downloads; }
    // The names of the files the last exchange left in Downloads.
    const std::vector<std::string>& saved() const { return m_saved; }

    // One connection on an empty Downloads directory: the bytes, then end of
    // input. Runs until the session has ended and everything it left behind
    // has run, and returns what the session sent back.
    std::string exchange(const std::shared_ptr<const Router>& router, std::string_view bytes);

private:
    // Runs one handler; aborts when none is ready for a long time.
    void runOne(std::string_view waitingFor);
    void emptyDownloads();
    void checkConfined();

    std::filesystem::path m_root;       // the temporary directory: only the home in it
    std::filesystem::path m_downloads;  // <root>/home/Downloads
    int m_watch = -1;                   // inotify: creations in the root, the home and Downloads
    int m_downloadsWatch = -1;
    std::vector<std::string> m_saved;
    ImmediateFrontend m_frontend;
    Log m_log;
    std::unique_ptr<Service> m_service;
    struct Loopback;
    std::unique_ptr<Loopback> m_loopback;
};

}  // namespace pelnor::fuzz
