#pragma once
// A desktop that records what the window asked of it and answers as told.

#include "desktop_services.hpp"

#include <QString>
#include <QStringList>

#include <functional>
#include <vector>

namespace pelnor::testing {

class FakeDesktopServices final : public DesktopServices {
public:
    QStringList revealed;
    QStringList shared;
    QStringList asked;   // canOpenUri
    QStringList opened;  // openUri
    QStringList copied;

    QString revealError;  // returned by revealFile when set
    QString shareError;
    bool canOpen = true;

    QString revealFile(const QString& path) override {
        revealed << path;
        return revealError;
    }
    QString shareFile(const QString& path) override {
        shared << path;
        return shareError;
    }
    // Answers at once unless told to hold the answers back.
    void canOpenUri(const QString& uri, std::function<void(bool)> answer) override {
        asked << uri;
        if (holdAnswers) {
            held.push_back([this, answer = std::move(answer)] { answer(canOpen); });
        } else {
            answer(canOpen);
        }
    }
    bool holdAnswers = false;
    std::vector<std::function<void()>> held;
    bool openUri(const QString& uri) override {
        opened << uri;
        return true;
    }
    void copyText(const QString& text) override { copied << text; }
};

}  // namespace pelnor::testing
