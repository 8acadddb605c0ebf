/*
 * Each call is posted to the UI thread as a lambda on m_state or m_requests, and everything the
 * lambda needs is copied into it, so nothing from the calling thread is touched later. The arrival
 * notices pointer is read when the call is made, not when it runs, so a later setArrivalNotices
 * does not change calls already queued. Answers to the core go back through its callbacks, called
 * on the UI thread once the desktop or a dialog replies.
 */
#include "qt_frontend.hpp"

#include "arrival_notices.hpp"
#include "desktop_services.hpp"
#include "screen_requests.hpp"
#include "screen_state.hpp"
#include "text/utf8_start.hpp"

#include <QCoreApplication>
#include <QMetaObject>

#include <algorithm>
#include <climits>

namespace pelnor {

QtFrontend::QtFrontend(ScreenState& state, ScreenRequests& requests, DesktopServices& services)
    : m_state(state), m_requests(requests), m_services(services) {}

// Each call runs on the UI thread in the order the core made them (one
// event queue carries them all); a call still queued when its object is
// gone is dropped with it.
void QtFrontend::update(const StateUpdate& update) {
    // The queue carries no more of a long text than the window shows.
    StateUpdate queued = update;
    // Only an appended message longer than textPreviewBytes is cut; messageBytes keeps the full
    // length, so the window can still tell how much the message held.
    if (queued.appendedMessage && queued.appendedMessage->size() > textPreviewBytes) {
        std::string& text = *queued.appendedMessage;
        queued.messageBytes = text.size();
        text.resize(utf8Start(text, textPreviewBytes).size());
        // Asks to free the long original's capacity, so the queued copy holds only the preview.
        text.shrink_to_fit();
    }
    QMetaObject::invokeMethod(
        &m_state,
        [state = &m_state, notices = m_notices.load(), update = std::move(queued)] {
            state->apply(update);
            if (notices) notices->updateArrived(update);
        },
        Qt::QueuedConnection);
}

void QtFrontend::newMessageNotice() {
    QMetaObject::invokeMethod(
        &m_requests, [requests = &m_requests] { requests->showNotice(); }, Qt::QueuedConnection);
}

void QtFrontend::callHistorySaved(const SavedCallHistory& saved) {
    // Clamped because %n takes an int: a count above INT_MAX would otherwise wrap negative.
    const int calls = static_cast<int>(std::min<std::size_t>(saved.calls, INT_MAX));
    const QString text =
        QCoreApplication::translate("pelnor::QtFrontend", "Received call history: %n entries", "", calls);
    QMetaObject::invokeMethod(
        &m_requests,
        [requests = &m_requests, notices = m_notices.load(), text] {
            // true marks the bar as a success.
            requests->showMessageBar(text, true);
            if (notices) notices->callHistorySaved(text);
        },
        Qt::QueuedConnection);
}

void QtFrontend::openUri(const std::string& uri, std::function<void(UriOpenResult)> done) {
    QMetaObject::invokeMethod(
        &m_requests,
        [services = &m_services, uri = QString::fromStdString(uri), done = std::move(done)] {
            // canOpenUri answers through a callback, so uri and done are copied into it to outlive
            // this queued call.
            services->canOpenUri(uri, [services, uri, done](bool can) {
                UriOpenResult result;
                if (!can) {
                    result.outcome = UriOpenResult::Outcome::CannotOpen;
                } else if (services->openUri(uri)) {
                    result.outcome = UriOpenResult::Outcome::Opened;
                } else {
                    // Only the Failed outcome carries an error text; CannotOpen and Opened leave
                    // it empty.
                    result.outcome = UriOpenResult::Outcome::Failed;
                    result.error = "Could not start the default handler for " + uri.toStdString();
                }
                done(std::move(result));
            });
        },
        Qt::QueuedConnection);
}

// The offer and its callback are copied into the lambda and handed to the OfferQueue on the UI
// thread.
void QtFrontend::offerFiles(const FileOffer& offer, std::function<void(OfferResult)> done) {
    QMetaObject::invokeMethod(
        &m_requests,
        [requests = &m_requests, offer, done = std::move(done)] { requests->offers()->offer(offer, done); },
        Qt::QueuedConnection);
}

void QtFrontend::withdrawOffer(std::uint64_t id) {
    QMetaObject::invokeMethod(
        &m_requests, [requests = &m_requests, id] { requests->offers()->withdraw(id); }, Qt::QueuedConnection);
}

void QtFrontend::askSender(const SenderQuestion& question, std::function<void(SenderAnswer)> done) {
    QMetaObject::invokeMethod(
        &m_requests,
        [requests = &m_requests, question, done = std::move(done)] { requests->askSender(question, done); },
        Qt::QueuedConnection);
}

// The question is looked up by the core's id on the UI thread.
void QtFrontend::withdrawQuestion(std::uint64_t id) {
    QMetaObject::invokeMethod(
        &m_requests, [requests = &m_requests, id] { requests->withdrawQuestion(id); }, Qt::QueuedConnection);
}

}  // namespace pelnor
