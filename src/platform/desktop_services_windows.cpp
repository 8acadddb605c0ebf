// Windows: explorer.exe "/select," for reveal, the shell's association for
// links, the clipboard through Qt. Not yet built or verified on Windows.

#include "desktop_services.hpp"

#include <QClipboard>
#include <QDesktopServices>
#include <QDir>
#include <QGuiApplication>
#include <QProcess>
#include <QUrl>

#include <shellapi.h>
#include <windows.h>

namespace pelnor {
namespace {

class WindowsDesktopServices final : public DesktopServices {
public:
    QString revealFile(const QString& path) override {
        QProcess process;
        process.setProgram("explorer.exe");
        process.setNativeArguments("/select,\"" + QDir::toNativeSeparators(path) + "\"");
        return process.startDetached() ? QString() : process.errorString();
    }

    QString shareFile(const QString& path) override {
        // The share sheet needs a window handle and WinRT; until that lands,
        // the shell's "open with" chooser is the nearest standard facility.
        const std::wstring file = QDir::toNativeSeparators(path).toStdWString();
        const auto result =
            reinterpret_cast<INT_PTR>(ShellExecuteW(nullptr, L"openas", file.c_str(), nullptr, nullptr, SW_SHOWNORMAL));
        if (result > 32) return {};
        return QString("ShellExecute failed with code %1").arg(static_cast<long long>(result));
    }

    // A registry look-up: quick enough to answer at once.
    void canOpenUri(const QString& uri, std::function<void(bool)> answer) override {
        const QString scheme = QUrl(uri).scheme();
        if (scheme.isEmpty()) return answer(false);
        HKEY key = nullptr;
        const std::wstring name = scheme.toStdWString();
        if (RegOpenKeyExW(HKEY_CLASSES_ROOT, name.c_str(), 0, KEY_READ, &key) != ERROR_SUCCESS) return answer(false);
        RegCloseKey(key);
        answer(true);
    }

    bool openUri(const QString& uri) override { return QDesktopServices::openUrl(QUrl(uri)); }

    void copyText(const QString& text) override { QGuiApplication::clipboard()->setText(text); }
};

}  // namespace

std::unique_ptr<DesktopServices> makeSystemDesktopServices() { return std::make_unique<WindowsDesktopServices>(); }

}  // namespace pelnor
