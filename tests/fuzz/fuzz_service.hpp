#pragma once
// A service that is never started, used only for its event loop, state and
// configuration, and a way to push raw bytes through one HTTP session.

#include "frontend.hpp"
#include "http/router.hpp"
#include "log.hpp"
#include "service.hpp"

#include <filesystem>
#include <memory>
#include <string_view>

namespace pelnor::fuzz {

// Answers every question of the service at once: attached, links cannot be
// opened, offers accepted empty.
class ImmediateFrontend final : public Frontend {
public:
    bool attached() const override { return true; }
    void update(const StateUpdate&) override {}
    void newMessageNotice() override {}
    void showMessageBar(const std::string&, BarTone) override {}
    void openUri(const std::string&, std::function<void(UriOpenResult)> done) override { done({}); }
    void offerFiles(const FileOffer&, std::function<void(OfferResult)> done) override { done({}); }
};

class FuzzService {
public:
    FuzzService();
    ~FuzzService();
    Service& service() { return *m_service; }
    const std::filesystem::path& downloads() const { return m_downloads; }

    // One connection: the bytes, then end of input; runs until the session is done.
    void exchange(const std::shared_ptr<const Router>& router, std::string_view bytes);

private:
    std::filesystem::path m_downloads;
    ImmediateFrontend m_frontend;
    Log m_log;
    std::unique_ptr<Service> m_service;
    struct Loopback;
    std::unique_ptr<Loopback> m_loopback;
};

}  // namespace pelnor::fuzz
