#pragma once
// The desktop services the window uses: reveal a file, share one file, open a
// link with the default handler, put text on the clipboard. Behind an
// interface so that tests can record the calls instead of starting programs.
// Call from the UI thread.

#include <QString>

#include <functional>
#include <memory>

namespace pelnor {

class DesktopServices {
public:
    virtual ~DesktopServices() = default;

    // Shows the file's folder in the file manager with the file selected,
    // without waiting for the file manager. Returns the error text when the
    // start request fails at once, an empty text otherwise.
    virtual QString revealFile(const QString& path) = 0;

    // Hands exactly one file to the desktop's share facility. Returns the
    // error text when that fails, an empty text otherwise.
    virtual QString shareFile(const QString& path) = 0;

    // Whether a default handler exists for the URI, answered later on the UI
    // thread (asking may take a while: the window keeps drawing meanwhile).
    virtual void canOpenUri(const QString& uri, std::function<void(bool)> answer) = 0;
    // Opens the URI with its default handler; false when that could not start.
    virtual bool openUri(const QString& uri) = 0;

    virtual void copyText(const QString& text) = 0;
};

// The services of the desktop this program was built for.
std::unique_ptr<DesktopServices> makeSystemDesktopServices();

}  // namespace pelnor
