#pragma once
// The window the desktop page wraps in the Windows program: there is no
// window of the program's own (the page is it), so it is never attached and
// answers no question; it keeps the tray's tooltip and gives its notes.
// Called on the service's loop; reaches the tray through TrayIcon::post.

#include "frontend.hpp"
#include "tray_status.hpp"

#include <functional>

namespace pelnor {

class TrayIcon;

class TrayFrontend final : public Frontend {
public:
    // `note` shows a note from the tray's thread (while the page window is
    // not in front).
    TrayFrontend(TrayIcon& tray, std::function<void(const TrayNote&)> note);

    bool attached() const override { return false; }
    void update(const StateUpdate& update) override;
    void newMessageNotice() override {}
    void callHistorySaved(const SavedCallHistory& saved) override;
    void openUri(const std::string&, std::function<void(UriOpenResult)> done) override { done({}); }
    void offerFiles(const FileOffer&, std::function<void(OfferResult)> done) override { done({}); }
    void withdrawOffer(std::uint64_t) override {}

private:
    TrayIcon& m_tray;
    std::function<void(const TrayNote&)> m_note;
    TrayStatus m_status;
};

}  // namespace pelnor
