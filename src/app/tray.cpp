/*
 * Builds the tray icon's menu and tooltip on top of ScreenState. The menu actions and a left click
 * only emit Tray's signals, and the window code acts on them. The tooltip is rebuilt from the
 * state whenever one of four state signals fires.
 */
#include "tray.hpp"

#include "screen_state.hpp"

#include <QGuiApplication>

namespace pelnor {

QString trayToolTip(const ScreenState& state) {
    // A transfer whose file name is known shows the name and the progress. Without a name, only
    // the progress is shown.
    if (state.isReceivingFile() && !state.receivingFile().isEmpty())
        return QObject::tr("Pelnor — receiving %1 %2").arg(state.receivingFile(), state.progressText());
    if (state.isReceivingFile()) return QObject::tr("Pelnor — receiving %1").arg(state.progressText());
    if (state.isServerRunning()) return QObject::tr("Pelnor — ready");
    return QObject::tr("Pelnor — starting");
}

Tray::Tray(ScreenState& state, QObject* parent)
    : QObject(parent), m_state(state), m_icon(QGuiApplication::windowIcon()) {
    // Each action's trigger emits the matching Tray signal directly.
    m_menu.addAction(tr("Show Pelnor"), this, &Tray::showRequested);
    m_menu.addAction(tr("Send from a Browser"), this, &Tray::sendRequested);
    m_menu.addAction(tr("Settings"), this, &Tray::settingsRequested);
    m_menu.addSeparator();
    m_menu.addAction(tr("Quit"), this, &Tray::quitRequested);
    // m_menu is declared before m_icon, so the menu is built before the icon and outlives it.
    m_icon.setContextMenu(&m_menu);
    connect(&m_icon, &QSystemTrayIcon::activated, this, [this](QSystemTrayIcon::ActivationReason reason) {
        // Only the primary click toggles the window. Context clicks get the menu, and other
        // activation reasons are ignored.
        if (reason == QSystemTrayIcon::Trigger) emit toggleRequested();
    });
    for (auto changed : {&ScreenState::isServerRunningChanged, &ScreenState::isReceivingFileChanged,
                         &ScreenState::receivingFileChanged, &ScreenState::progressChanged})
        connect(&state, changed, this, &Tray::refreshToolTip);
    // The signals only report later changes, so the first tooltip is set here.
    refreshToolTip();
}

bool Tray::available() { return QSystemTrayIcon::isSystemTrayAvailable(); }

void Tray::show() {
    if (available()) m_icon.show();
}

void Tray::notify(const QString& title, const QString& text) { m_icon.showMessage(title, text, m_icon.icon()); }

void Tray::refreshToolTip() {
    const QString text = trayToolTip(m_state);
    // progressChanged can fire often, so an unchanged text is not set again.
    if (text != m_icon.toolTip()) m_icon.setToolTip(text);
}

}  // namespace pelnor
