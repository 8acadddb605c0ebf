#pragma once
// Desktop notifications: a short note in the desktop's notification area that
// brings the window forward when clicked. Behind an interface so that tests
// can record the notes instead of showing them. Call from the UI thread.

#include <QString>

#include <functional>
#include <memory>

namespace pelnor {

class DesktopNotifier {
public:
    virtual ~DesktopNotifier() = default;

    // Shows a note without waiting for the desktop. The summary is plain text;
    // the body may be empty.
    virtual void notify(const QString& summary, const QString& body) = 0;

    // Runs on the UI thread when the user clicks one of this program's
    // notes; `label` names that click where the desktop shows it ("Open").
    virtual void setActivationHandler(const QString& label, std::function<void()> handler) = 0;
};

// The notifications of the desktop this program was built for.
std::unique_ptr<DesktopNotifier> makeSystemDesktopNotifier();

}  // namespace pelnor
