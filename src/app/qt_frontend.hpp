#pragma once
// The window's side of the Frontend port. Calls arrive on the service thread
// and are carried to the UI thread as queued calls on ScreenState (updates)
// and ScreenRequests (the rest); answers are given from the UI thread
// through the core's callbacks.

#include "frontend.hpp"

#include <atomic>

namespace pelnor {

class ArrivalNotices;
class DesktopServices;
class ScreenRequests;
class ScreenState;

class QtFrontend final : public Frontend {
public:
    QtFrontend(ScreenState& state, ScreenRequests& requests, DesktopServices& services);

    // Set while the screen is shown.
    void setAttached(bool attached) { m_attached.store(attached); }
    // Told of every update and message bar after the screen; null for none.
    // The notices must outlive the UI thread's handling of the calls made
    // while they were set.
    void setArrivalNotices(ArrivalNotices* notices) { m_notices.store(notices); }

    bool attached() const override { return m_attached.load(); }
    void update(const StateUpdate& update) override;
    void newMessageNotice() override;
    void callHistorySaved(const SavedCallHistory& saved) override;
    void openUri(const std::string& uri, std::function<void(UriOpenResult)> done) override;
    void offerFiles(const FileOffer& offer, std::function<void(OfferResult)> done) override;
    void withdrawOffer(std::uint64_t id) override;
    void askSender(const SenderQuestion& question, std::function<void(SenderAnswer)> done) override;
    void withdrawQuestion(std::uint64_t id) override;

private:
    ScreenState& m_state;
    ScreenRequests& m_requests;
    DesktopServices& m_services;
    std::atomic<bool> m_attached{false};
    std::atomic<ArrivalNotices*> m_notices{nullptr};
};

}  // namespace pelnor
