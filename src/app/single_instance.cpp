/*
 * Ties the instance channel to the window: the channel's show request is posted as showRequested
 * to this object's thread, and ask() sends one from a later launch.
 */
#include "single_instance.hpp"

namespace pelnor {

ShowRequests::ShowRequests(const std::filesystem::path& directory,
                           std::function<std::optional<std::string>()> loginLink, const Log& log, QObject* parent)
    : QObject(parent),
      m_channel(
          directory,
          {.show = [this] { QMetaObject::invokeMethod(this, &ShowRequests::showRequested, Qt::QueuedConnection); },
           .loginLink = std::move(loginLink)},
          log) {}

bool ShowRequests::ask(const std::filesystem::path& directory) {
    // Only the exact reply "yes" counts; any other answer gives false.
    return askRunningInstance(directory, channelRequests::show) == "yes";
}

}  // namespace pelnor
