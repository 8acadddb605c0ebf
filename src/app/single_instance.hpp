#pragma once
// The window's side of one Pelnor per user (the lock and the channel are the
// service's, instance_lock.hpp and instance_channel.hpp): a later launch of
// either program asks the running window to come forward or for a login link
// over the channel beside the lock.

#include "instance_channel.hpp"
#include "instance_lock.hpp"

#include <QObject>

namespace pelnor {

// The running window's ear.
class ShowRequests : public QObject {
    Q_OBJECT
public:
    // Listens beside the lock in `directory` (only the lock's holder calls
    // this); links come from `loginLink`, called on the channel's thread.
    ShowRequests(const std::filesystem::path& directory, std::function<std::optional<std::string>()> loginLink,
                 const Log& log, QObject* parent = nullptr);
    bool listening() const { return m_channel.listening(); }

    // Asks the window listening beside `directory` to come forward; false
    // when none listens, or a run without a window does.
    static bool ask(const std::filesystem::path& directory);

signals:
    // On the window's thread.
    void showRequested();

private:
    InstanceChannel m_channel;
};

}  // namespace pelnor
