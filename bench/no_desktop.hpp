#pragma once
// The desktop of a benchmark, which never clicks: nothing may reach the real one.

#include "desktop_services.hpp"

#include <functional>

namespace pelnor::bench {

class NoDesktop final : public DesktopServices {
public:
    QString revealFile(const QString&) override { return {}; }
    QString shareFile(const QString&) override { return {}; }
    void canOpenUri(const QString&, std::function<void(bool)> answer) override { answer(false); }
    bool openUri(const QString&) override { return false; }
    void copyText(const QString&) override {}
};

}  // namespace pelnor::bench
