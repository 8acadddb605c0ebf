#pragma once
// Tells the desktop what arrived while the window is not the active window: a
// file, a text or a call history. A click on the note brings the window
// forward. Lives on the UI thread, as long as the window.

#include "state_update.hpp"

#include <QString>

class QWindow;

namespace pelnor {

class DesktopNotifier;

// The longest text a note quotes; longer texts end in "…".
inline constexpr int noticeTextLength = 120;

class ArrivalNotices {
public:
    ArrivalNotices(DesktopNotifier& notifier, QWindow& window);

    // The core's update, after the screen has applied it.
    void updateArrived(const StateUpdate& update);
    // A call history was saved; `bar` is what the message bar says.
    void callHistorySaved(const QString& bar);

private:
    void notifyWhileInactive(const QString& summary);

    DesktopNotifier& m_notifier;
    QWindow& m_window;
};

}  // namespace pelnor
