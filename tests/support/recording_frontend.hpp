#pragma once
// Test doubles around the service: a frontend that records every call and
// keeps the screen as the window would show it, a log that keeps its lines,
// and waiting helpers for both (the service runs on its own thread).

#include "frontend.hpp"
#include "log.hpp"

#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

namespace pelnor::test {

using namespace std::chrono_literals;

// The window's view of the state, built from the updates it received.
struct Screen {
    bool isServerRunning = false;
    bool isReceivingFile = false;
    bool isConnected = false;
    double progress = 0.0;
    std::string transferSpeed;
    std::string maxSpeed;
    std::vector<std::string> devices;
    std::vector<std::string> messages;
    std::vector<std::pair<std::string, FileInfo>> files;  // insertion order
};

class RecordingFrontend : public Frontend {
public:
    bool attached() const override;
    void update(const StateUpdate& update) override;
    void newMessageNotice() override;
    void callHistorySaved(const SavedCallHistory& saved) override;
    void openUri(const std::string& uri, std::function<void(UriOpenResult)> done) override;
    void offerFiles(const FileOffer& offer, std::function<void(OfferResult)> done) override;
    void withdrawOffer(std::uint64_t id) override;
    void askSender(const SenderQuestion& question, std::function<void(SenderAnswer)> done) override;
    void withdrawQuestion(std::uint64_t id) override;

    // Scripted behaviour.
    void setAttached(bool attached);
    // Answers "can open / opened / failed" per URI; default: cannot open.
    std::function<UriOpenResult(const std::string&)> uriOpener;
    // Called for each offer; default: answers with no accepted file at once.
    std::function<void(const FileOffer&, std::function<void(OfferResult)>)> offerHandler;
    // Called for each withdrawal, after it is recorded.
    std::function<void(std::uint64_t)> withdrawHandler;
    // Called for each question about a sender; default: declines at once.
    std::function<void(const SenderQuestion&, std::function<void(SenderAnswer)>)> questionHandler;

    // What was recorded so far (copies: the service thread keeps writing).
    Screen screen() const;
    std::vector<StateUpdate> updates() const;
    std::vector<SavedCallHistory> savedCallHistories() const;
    std::vector<std::string> openedUris() const;
    std::vector<FileOffer> offers() const;
    std::vector<std::uint64_t> withdrawnOffers() const;
    std::vector<SenderQuestion> questions() const;
    int notices() const;

    // Waits until `done` holds for the recorded state.
    bool waitUntil(const std::function<bool(const RecordingFrontend&)>& done,
                   std::chrono::milliseconds timeout = 5s) const;

private:
    mutable std::mutex m_mutex;
    mutable std::condition_variable m_changed;
    bool m_attached = false;
    Screen m_screen;
    std::vector<StateUpdate> m_updates;
    std::vector<SavedCallHistory> m_savedCallHistories;
    std::vector<std::string> m_askedUris;
    std::vector<FileOffer> m_offers;
    std::vector<std::uint64_t> m_withdrawn;
    std::vector<SenderQuestion> m_questions;
    int m_notices = 0;
};

class CapturingLog {
public:
    CapturingLog();
    const Log& log() const { return m_log; }

    std::vector<std::string> lines() const;
    std::vector<std::string> reports() const;
    // Lines that start with `prefix`, in order.
    std::vector<std::string> linesStartingWith(std::string_view prefix) const;
    bool waitForLine(std::string_view line, std::chrono::milliseconds timeout = 5s) const;
    bool waitUntil(const std::function<bool(const std::vector<std::string>&)>& done,
                   std::chrono::milliseconds timeout = 5s) const;

private:
    mutable std::mutex m_mutex;
    mutable std::condition_variable m_changed;
    std::vector<std::string> m_lines;
    std::vector<std::string> m_reports;
    Log m_log;
};

}  // namespace pelnor::test
