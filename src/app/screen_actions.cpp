/*
 * Carries out the screen's actions on the UI thread. A change to the lists goes first to
 * ScreenState, then to the HistoryStore, then to the m_told callback, so the window, the stored
 * history and the service get the same change. The history, the told callback, the pairing calls
 * and the sharing Service are optional: each is checked before use and skipped when unset. The
 * companion-app copy runs on a QThread whose finished signal brings the outcome back to this
 * object, which resets preparingApp and emits apkFolderDone; the error and already-present paths
 * emit apkFolderDone at once.
 */
#include "screen_actions.hpp"

#include "config.hpp"
#include "desktop_services.hpp"
#include "files/path_text.hpp"
#include "history/history_store.hpp"
#include "messages/uri_reference.hpp"
#include "screen_requests.hpp"
#include "screen_state.hpp"
#include "service.hpp"
#include "texts.hpp"

#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QSaveFile>
#include <QThread>

#include <system_error>

namespace pelnor {
namespace {

// Converts through UTF-16, not a narrow string, so no locale-dependent narrow encoding is involved
// in either direction.
std::filesystem::path toPath(const QString& path) { return std::filesystem::path(path.toStdU16String()); }

QString fromPath(const std::filesystem::path& path) { return QString::fromStdU16String(path.u16string()); }

// Reads the asset and writes it to a temporary file that replaces the target
// only once complete, so an interrupted copy never leaves a damaged package
// that a later click would take as already there. Returns the error text.
QString copyAsset(const QString& asset, const QString& target) {
    QFile source(asset);
    if (!source.open(QIODevice::ReadOnly)) return "Cannot open asset " + asset + ": " + source.errorString();
    const QByteArray bytes = source.readAll();
    // readAll returns what it got even when reading fails, so the device's error is checked on its
    // own; an empty asset is not an error.
    if (source.error() != QFileDevice::NoError) return "Cannot read asset " + asset + ": " + source.errorString();
    QSaveFile out(target);
    if (!out.open(QIODevice::WriteOnly)) return "Cannot open " + target + ": " + out.errorString();
    // A short write fails as well as a failed commit; QSaveFile discards its temporary file when
    // not committed, so the target is not left half written.
    if (out.write(bytes) != bytes.size() || !out.commit()) return "Cannot write " + target + ": " + out.errorString();
    return {};
}

// URLs that are not local files (an http link, say) are dropped; the result may be empty, and
// callers check that before sharing.
std::vector<std::string> localPaths(const QList<QUrl>& urls) {
    std::vector<std::string> paths;
    for (const QUrl& url : urls) {
        if (url.isLocalFile()) paths.push_back(utf8Text(toPath(url.toLocalFile())));
    }
    return paths;
}

}  // namespace

ScreenActions::ScreenActions(ScreenState& state, ScreenRequests& requests, DesktopServices& services, const Log& log,
                             QString apkAsset, QObject* parent)
    : QObject(parent),
      m_state(state),
      m_requests(requests),
      m_services(services),
      m_log(log),
      m_apkAsset(std::move(apkAsset)) {}

// held.cut marks a row that holds only the start of its message; a row that is not cut is copied
// as it is.
void ScreenActions::copyMessage(int row) {
    const MessagesModel::Held held = m_state.messages()->heldAt(row);
    if (!held.cut) {
        m_services.copyText(held.start);
        m_requests.showMessageBar(tr("Message copied to clipboard"));
        return;
    }
    // With no history attached, or none that still has the id, the start is copied and the bar
    // says so.
    if (const auto whole = m_history ? m_history->messageText(held.id) : std::nullopt) {
        m_services.copyText(QString::fromStdString(*whole));
        m_requests.showMessageBar(tr("Message copied to clipboard"));
        return;
    }
    m_services.copyText(held.start);
    m_requests.showMessageBar(tr("Only the start of the message is kept; copied that"));
}

void ScreenActions::openLink(const QString& text) {
    std::optional<std::string> link;
    try {
        // A text that linkToOpen rejects, by throwing UriError or returning nothing, ends here
        // without a message bar.
        link = linkToOpen(text.toStdString());
    } catch (const UriError&) {
        return;  // not a link the desktop could open
    }
    if (!link) return;
    const QString uri = QString::fromStdString(*link);
    // services is captured as a pointer, so the DesktopServices must outlive canOpenUri's answer.
    m_services.canOpenUri(uri, [services = &m_services, uri](bool can) {
        if (can) services->openUri(uri);
    });
}

void ScreenActions::openFile(const QString& path) {
    if (const QString error = m_services.revealFile(path); !error.isEmpty()) {
        m_requests.showMessageBar(tr("Error opening file: %1").arg(error));
        // A failure may mean the file has left its path, so the list looks again for missing
        // files.
        m_state.files()->recheckMissing();
    }
}

void ScreenActions::shareFile(const QString& path) {
    if (const QString error = m_services.shareFile(path); !error.isEmpty()) {
        m_requests.showMessageBar(tr("Error sharing file: %1").arg(error));
        m_state.files()->recheckMissing();
    }
}

void ScreenActions::deleteFile(const QString& name, const QString& path) {
    std::error_code error;
    // remove() reports a missing file as "nothing removed", not as an error; the user must learn why.
    if (!std::filesystem::remove(toPath(path), error) && !error) {
        error = std::make_error_code(std::errc::no_such_file_or_directory);
    }
    // On any error the row stays in the list.
    if (error) {
        m_requests.showMessageBar(tr("Error deleting file: %1").arg(QString::fromStdString(error.message())));
        return;
    }
    removeFromList(name);
    m_requests.showMessageBar(tr("File deleted successfully"));
}

// The StateUpdate sets only removedFile; its other fields keep their defaults.
void ScreenActions::removeFromList(const QString& name) {
    m_state.removeFile(name);
    if (m_history) m_history->removeFile(name.toStdString());
    if (m_told) m_told({.removedFile = name.toStdString()});
}

void ScreenActions::clearMessages() {
    m_state.clearMessages();
    if (m_history) m_history->clearMessages();
    if (m_told) m_told({.messagesCleared = true});
}

void ScreenActions::clearFiles() {
    m_state.clearFiles();
    if (m_history) m_history->clearFiles();
    if (m_told) m_told({.filesCleared = true});
}

void ScreenActions::forgetPhone(const QString& keyHash) {
    m_state.forgetPhone(keyHash);
    // The screen drops the phone even when no forgetPhone call is set.
    if (m_pairing.forgetPhone) m_pairing.forgetPhone(keyHash.toStdString());
}

void ScreenActions::renamePhone(const QString& keyHash, const QString& name) {
    // Nothing on screen changes here, and without a renamePhone call the new name goes nowhere.
    if (m_pairing.renamePhone) m_pairing.renamePhone(keyHash.toStdString(), name.toStdString());
}

void ScreenActions::forgetSender(const QString& address) {
    m_state.forgetSender(address);
    if (m_pairing.forgetSender) m_pairing.forgetSender(address.toStdString());
}

std::function<void(ShareRefusal)> ScreenActions::refusalBar() {
    // The returned function may run on the service's thread: there it only builds the text, and
    // showMessageBar is queued onto this object's thread.
    return [this](const ShareRefusal& refusal) {
        QMetaObject::invokeMethod(
            this, [this, text = refusalText(refusal)] { m_requests.showMessageBar(text); }, Qt::QueuedConnection);
    };
}

QString ScreenActions::refusalText(const ShareRefusal& refusal) {
    using Kind = ShareRefusal::Kind;
    QString text;
    switch (refusal.kind) {
    case Kind::notAFile:
        text = tr("Not a file that can be shared: %1").arg(QString::fromStdString(refusal.name));
        break;
    case Kind::full:
        text = tr("Remove some shared items first: at most %n are shared at once.", "", int(SharedItems::capacity));
        break;
    case Kind::noText: text = tr("There is no text to share."); break;
    case Kind::textTooLong:
        // Integer division rounds down to whole KB: a textBytes of 65,000 shows as 63 KB.
        text = tr("The text is too long to share: at most %1 KB.").arg(SharedItems::textBytes / 1024);
        break;
    }
    // With more = 2 and kind noText the bar reads "There is no text to share. (and 2 more not
    // shared)".
    if (refusal.more == 0) return text;
    //: A refusal, then how many more of the items shared at once were refused too
    return tr("%1 (and %n more not shared)", "", int(refusal.more)).arg(text);
}

void ScreenActions::shareUrls(const QList<QUrl>& urls) {
    std::vector<std::string> paths = localPaths(urls);
    // An empty list (no local files among the URLs) is not sent to the service.
    if (m_sharing && !paths.empty()) m_sharing->shareFiles(std::move(paths), refusalBar());
}

void ScreenActions::shareText(const QString& text) {
    if (m_sharing) m_sharing->shareText(text.toStdString(), refusalBar());
}

void ScreenActions::chooseFilesToShare() {
    chooseFiles([this](std::vector<std::string> paths) {
        if (m_sharing && !paths.empty()) m_sharing->shareFiles(std::move(paths), refusalBar());
    });
}

void ScreenActions::chooseFiles(std::function<void(std::vector<std::string> utf8Paths)> chosen) {
    if (m_chooser && m_chooser->isVisible()) {  // an answered one is hidden until it is deleted
        m_chooser->raise();
        m_chooser->activateWindow();
        return;
    }
    // No parent, so the chooser is its own top-level window; WA_DeleteOnClose deletes it after it
    // closes, which nulls the QPointer m_chooser.
    auto* chooser = new QFileDialog(nullptr, tr("Share with Phones"), QDir::homePath());
    m_chooser = chooser;
    chooser->setObjectName("shareChooser");
    chooser->setFileMode(QFileDialog::ExistingFiles);
    chooser->setAttribute(Qt::WA_DeleteOnClose);
    // As the folder chooser of the settings: the choice is read on accepted,
    // whichever chooser the desktop gives.
    connect(chooser, &QFileDialog::accepted, this,
            [chooser, chosen = std::move(chosen)] { chosen(localPaths(chooser->selectedUrls())); });
    // open() returns at once; the choice comes through accepted, and a cancelled chooser emits
    // rejected instead, so `chosen` is not called then.
    chooser->open();
    // Asked from a browser's page, it must come to the front of it.
    chooser->raise();
    chooser->activateWindow();
}

void ScreenActions::unshare(const QString& id) {
    if (m_sharing) m_sharing->unshare(id.toStdString());
}

void ScreenActions::unshareAll() {
    if (m_sharing) m_sharing->unshareAll();
}

void ScreenActions::recheckShared() {
    if (m_sharing) m_sharing->recheckShared();
}

std::filesystem::path ScreenActions::apkTarget() const {
    return defaultDownloadDirectory() / "Pelnor" / "android_pelnor.apk";
}

void ScreenActions::setPreparingApp(bool preparing) {
    // Emits only on a real change, so QML sees each change of preparingApp once.
    if (m_preparingApp == preparing) return;
    m_preparingApp = preparing;
    emit preparingAppChanged();
}

void ScreenActions::revealApk() {
    if (const QString error = m_services.revealFile(fromPath(apkTarget())); !error.isEmpty()) {
        m_requests.showMessageBar(tr("Error: %1").arg(error));
        // Shown to the user and also written to the diagnostic log.
        m_log.line(std::string(texts::errorInOpenApkFolder) + error.toStdString());
    }
}

void ScreenActions::openApkFolder() {
    if (m_preparingApp) return;  // the progress dialog blocks the button; a second copy never starts
    const std::filesystem::path target = apkTarget();
    std::error_code error;
    // With an error_code, create_directories reports a failure there instead of throwing; a folder
    // that already exists is no error.
    std::filesystem::create_directories(target.parent_path(), error);
    // exists is only asked when creating succeeded, and it writes its own failure into the same
    // error, handled just below.
    const bool present = !error && std::filesystem::exists(target, error);
    if (error) {
        const QString text = QString::fromStdString(error.message());
        m_requests.showMessageBar(tr("Error: %1").arg(text));
        m_log.line(std::string(texts::errorInOpenApkFolder) + text.toStdString());
        emit apkFolderDone();
        return;
    }
    if (present) {
        m_requests.showMessageBar(tr("APK file already in Downloads folder"));
        revealApk();
        emit apkFolderDone();
        return;
    }

    // The copy runs off the UI thread so that the spinner turns and the window keeps drawing.
    setPreparingApp(true);
    // The outcome is shared by the worker and the finished handler, so it lives until both are
    // done; it is written only on the worker and read only after finished, which comes once the
    // thread function has returned.
    auto outcome = std::make_shared<QString>();
    QThread* worker =
        QThread::create([outcome, asset = m_apkAsset, to = fromPath(target)] { *outcome = copyAsset(asset, to); });
    // With this as the context, the handler runs on this object's thread; deleteLater frees the
    // thread object once control returns to the event loop.
    connect(worker, &QThread::finished, this, [this, worker, outcome] {
        worker->deleteLater();
        setPreparingApp(false);
        if (!outcome->isEmpty()) {
            m_requests.showMessageBar(tr("Error extracting APK: %1").arg(*outcome));
            m_log.line(std::string(texts::errorExtractingApk) + outcome->toStdString());
        } else {
            m_requests.showMessageBar(tr("APK file has been saved to your Downloads folder"));
            revealApk();
        }
        emit apkFolderDone();
    });
    worker->start();
}

}  // namespace pelnor
