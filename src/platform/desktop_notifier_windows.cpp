// Windows: no notes yet; toast notifications need an app identity that the
// installer does not register.

#include "desktop_notifier.hpp"

namespace pelnor {
namespace {

class SilentDesktopNotifier final : public DesktopNotifier {
public:
    void notify(const QString&, const QString&) override {}
    void setActivationHandler(const QString&, std::function<void()>) override {}
};

}  // namespace

std::unique_ptr<DesktopNotifier> makeSystemDesktopNotifier() { return std::make_unique<SilentDesktopNotifier>(); }

}  // namespace pelnor
