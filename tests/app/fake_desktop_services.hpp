#pragma once
// A desktop that records what the window asked of it and answers as told.

#include "desktop_services.hpp"

#include <QString>
#include <QStringList>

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
    bool canOpenUri(const QString& uri) override {
        asked << uri;
        return canOpen;
    }
    bool openUri(const QString& uri) override {
        opened << uri;
        return true;
    }
    void copyText(const QString& text) override { copied << text; }
};

}  // namespace pelnor::testing
