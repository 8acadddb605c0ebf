/*
 * Records what the service asks of its frontend under one mutex and folds each state update into a
 * Screen, the way a window would show it. One condition variable wakes waiters after each change.
 * Most interface methods add to their own list under the lock, release it and notify. Only then do
 * they run the scripted handler or callback, so a handler may read the accessors without deadlock.
 * Accessors return copies taken under the lock, and waitUntil polls them until a test's predicate
 * holds.
 */
#include "recording_frontend.hpp"

#include <algorithm>

namespace pelnor::test {

bool RecordingFrontend::attached() const {
    std::lock_guard lock(m_mutex);
    return m_attached;
}

void RecordingFrontend::setAttached(bool attached) {
    std::lock_guard lock(m_mutex);
    m_attached = attached;
}

// Only the fields set in the update change the screen; unset ones keep their earlier value.
void RecordingFrontend::update(const StateUpdate& u) {
    {
        std::lock_guard lock(m_mutex);
        m_updates.push_back(u);
        Screen& s = m_screen;
        if (u.isServerRunning) s.isServerRunning = *u.isServerRunning;
        if (u.isReceivingFile) s.isReceivingFile = *u.isReceivingFile;
        if (u.isConnected) s.isConnected = *u.isConnected;
        if (u.progress) s.progress = *u.progress;
        if (u.transferSpeed) s.transferSpeed = *u.transferSpeed;
        if (u.maxSpeed) s.maxSpeed = *u.maxSpeed;
        // The drop runs before the add, so an update carrying both replaces the oldest device with
        // the new one; on an empty list the drop is skipped.
        if (u.dropsOldestDevice && !s.devices.empty()) s.devices.erase(s.devices.begin());
        if (u.addedDevice) s.devices.push_back(*u.addedDevice);
        if (u.appendedMessage) s.messages.push_back(*u.appendedMessage);
        // A name already on the screen has its info replaced where it stands; a new name goes at
        // the end, which keeps files in insertion order.
        if (u.storedFile) {
            auto it = std::find_if(s.files.begin(), s.files.end(),
                                   [&](const auto& entry) { return entry.first == u.storedFile->first; });
            if (it == s.files.end()) s.files.push_back(*u.storedFile);
            else it->second = u.storedFile->second;
        }
    }
    // Notifying after the lock is released lets a woken waiter take the mutex at once.
    m_changed.notify_all();
}

void RecordingFrontend::newMessageNotice() {
    {
        std::lock_guard lock(m_mutex);
        ++m_notices;
    }
    m_changed.notify_all();
}

void RecordingFrontend::callHistorySaved(const SavedCallHistory& saved) {
    {
        std::lock_guard lock(m_mutex);
        m_savedCallHistories.push_back(saved);
    }
    m_changed.notify_all();
}

void RecordingFrontend::openUri(const std::string& uri, std::function<void(UriOpenResult)> done) {
    {
        std::lock_guard lock(m_mutex);
        m_askedUris.push_back(uri);
    }
    m_changed.notify_all();
    // The callback runs on the caller's thread before openUri returns; without a uriOpener it gets
    // a default-constructed result.
    done(uriOpener ? uriOpener(uri) : UriOpenResult{});
}

void RecordingFrontend::offerFiles(const FileOffer& offer, std::function<void(OfferResult)> done) {
    {
        std::lock_guard lock(m_mutex);
        m_offers.push_back(offer);
    }
    m_changed.notify_all();
    // The handler takes ownership of done and may answer later; without one the offer is answered
    // at once with a default-constructed result.
    if (offerHandler) offerHandler(offer, std::move(done));
    else done({});
}

void RecordingFrontend::withdrawOffer(std::uint64_t id) {
    {
        std::lock_guard lock(m_mutex);
        m_withdrawn.push_back(id);
    }
    m_changed.notify_all();
    // The handler runs outside the lock, after the id is recorded and waiters are woken.
    if (withdrawHandler) withdrawHandler(id);
}

void RecordingFrontend::askSender(const SenderQuestion& question, std::function<void(SenderAnswer)> done) {
    {
        std::lock_guard lock(m_mutex);
        m_questions.push_back(question);
    }
    m_changed.notify_all();
    // Without a handler every question is declined before askSender returns.
    if (questionHandler) questionHandler(question, std::move(done));
    else done(SenderAnswer::decline);
}

void RecordingFrontend::withdrawQuestion(std::uint64_t) {}

std::vector<SenderQuestion> RecordingFrontend::questions() const {
    std::lock_guard lock(m_mutex);
    return m_questions;
}

Screen RecordingFrontend::screen() const {
    std::lock_guard lock(m_mutex);
    return m_screen;
}

std::vector<StateUpdate> RecordingFrontend::updates() const {
    std::lock_guard lock(m_mutex);
    return m_updates;
}

std::vector<SavedCallHistory> RecordingFrontend::savedCallHistories() const {
    std::lock_guard lock(m_mutex);
    return m_savedCallHistories;
}

std::vector<std::string> RecordingFrontend::openedUris() const {
    std::lock_guard lock(m_mutex);
    return m_askedUris;
}

std::vector<FileOffer> RecordingFrontend::offers() const {
    std::lock_guard lock(m_mutex);
    return m_offers;
}

std::vector<std::uint64_t> RecordingFrontend::withdrawnOffers() const {
    std::lock_guard lock(m_mutex);
    return m_withdrawn;
}

int RecordingFrontend::notices() const {
    std::lock_guard lock(m_mutex);
    return m_notices;
}

bool RecordingFrontend::waitUntil(const std::function<bool(const RecordingFrontend&)>& done,
                                  std::chrono::milliseconds timeout) const {
    // The predicate reads through the locking accessors, so poll in short
    // waits instead of holding the lock while it runs.
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    // The predicate is checked first, so a state already reached returns true without waiting;
    // otherwise each pass waits up to 10 ms or until a change, then checks again, and the first
    // failed check after the deadline returns false.
    while (!done(*this)) {
        if (std::chrono::steady_clock::now() >= deadline) return false;
        std::unique_lock lock(m_mutex);
        // The lock is held only for the wait and released at the end of each pass, before the
        // predicate calls the locking accessors again.
        m_changed.wait_for(lock, 10ms);
    }
    return true;
}

// m_log is declared last, so the mutex, condition variable and vectors these callbacks touch are
// built before it. Only the first callback notifies, so waiters wake for lines but not for
// reports.
CapturingLog::CapturingLog()
    : m_log(
          [this](std::string_view text) {
              {
                  std::lock_guard lock(m_mutex);
                  m_lines.emplace_back(text);
              }
              m_changed.notify_all();
          },
          [this](std::string_view text) {
              std::lock_guard lock(m_mutex);
              m_reports.emplace_back(text);
          }) {}

std::vector<std::string> CapturingLog::lines() const {
    std::lock_guard lock(m_mutex);
    return m_lines;
}

std::vector<std::string> CapturingLog::reports() const {
    std::lock_guard lock(m_mutex);
    return m_reports;
}

// Filters a copy from lines(), so the lock is not held while matching.
std::vector<std::string> CapturingLog::linesStartingWith(std::string_view prefix) const {
    std::vector<std::string> found;
    for (const auto& line : lines())
        if (line.starts_with(prefix)) found.push_back(line);
    return found;
}

bool CapturingLog::waitUntil(const std::function<bool(const std::vector<std::string>&)>& done,
                             std::chrono::milliseconds timeout) const {
    std::unique_lock lock(m_mutex);
    // Unlike the frontend's waitUntil, the predicate runs under the lock on m_lines itself, so it
    // must not call lines() or other locking members; it is checked once before the first wait.
    return m_changed.wait_for(lock, timeout, [&] { return done(m_lines); });
}

bool CapturingLog::waitForLine(std::string_view line, std::chrono::milliseconds timeout) const {
    // Only an exact whole-line match counts, not a prefix.
    return waitUntil([&](const auto& lines) { return std::find(lines.begin(), lines.end(), line) != lines.end(); },
                     timeout);
}

}  // namespace pelnor::test
