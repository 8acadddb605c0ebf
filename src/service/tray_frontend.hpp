#pragma once
// The window the desktop page wraps in a program whose window is the page
// (the Windows program): there is no window of the program's own, so it is
// never attached and answers no question; it keeps the tray's tooltip and
// gives its notes. Called on the service's loop; reaches the tray's thread
// through `post`, with at most one call queued at a time: a sender that
// never stops costs the tray the newest tooltip and note, not a queue (a
// newer note replaces the shown one anyway).

#include "frontend.hpp"
#include "tray_status.hpp"

#include <functional>
#include <mutex>
#include <optional>
#include <string>

namespace pelnor {

class TrayFrontend final : public Frontend {
public:
    struct Tray {
        std::function<void(std::function<void()>)> post;  // runs work on the tray's thread
        std::function<void(const std::string&)> setTooltip;
        std::function<void(const TrayNote&)> note;
    };
    // The tray's calls run on its thread.
    explicit TrayFrontend(Tray tray);

    bool attached() const override { return false; }
    void update(const StateUpdate& update) override;
    void newMessageNotice() override {}
    void callHistorySaved(const SavedCallHistory& saved) override;
    void openUri(const std::string&, std::function<void(UriOpenResult)> done) override { done({}); }
    void offerFiles(const FileOffer&, std::function<void(OfferResult)> done) override { done({}); }
    void withdrawOffer(std::uint64_t) override {}
    void askSender(const SenderQuestion&, std::function<void(SenderAnswer)> done) override {
        done(SenderAnswer::decline);
    }
    void withdrawQuestion(std::uint64_t) override {}

    // Any thread: a note of the program's own (an offer waiting).
    void note(TrayNote note);

private:
    void show(std::optional<std::string> tooltip, std::optional<TrayNote> note);

    Tray m_tray;
    TrayStatus m_status;
    // What the tray has yet to show, and whether a call to show it is queued.
    std::mutex m_mutex;
    std::optional<std::string> m_tooltip;
    std::optional<TrayNote> m_pendingNote;
    bool m_queued = false;
};

}  // namespace pelnor
