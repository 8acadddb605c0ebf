#pragma once
// A desktop notifier that records its notes and the click's handler instead
// of showing anything.

#include "desktop_notifier.hpp"

#include <QStringList>

#include <functional>

namespace pelnor::testing {

class RecordingNotifier final : public DesktopNotifier {
public:
    QStringList summaries;
    QString activationLabel;
    std::function<void()> activate;

    void notify(const QString& summary, const QString&) override { summaries << summary; }
    void setActivationHandler(const QString& label, std::function<void()> handler) override {
        activationLabel = label;
        activate = std::move(handler);
    }
};

}  // namespace pelnor::testing
