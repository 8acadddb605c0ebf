#pragma once
// The status icon in the desktop's tray: a tooltip of the service's state,
// a left click that shows or hides the window, and a menu (Show Pelnor,
// Send from a Browser, Settings, Quit). Where the desktop has no tray there
// is no icon, and closing the window quits as it always did.

#include <QMenu>
#include <QObject>
#include <QString>
#include <QSystemTrayIcon>

namespace pelnor {

class ScreenState;

// "Pelnor — ready", "Pelnor — receiving 42.5 %", "Pelnor — starting".
QString trayToolTip(const ScreenState& state);

class Tray : public QObject {
    Q_OBJECT

public:
    explicit Tray(ScreenState& state, QObject* parent = nullptr);

    // Whether the desktop shows tray icons at all.
    static bool available();
    // Shows the icon (only where available()).
    void show();

    QMenu& menu() { return m_menu; }
    QString toolTip() const { return m_icon.toolTip(); }
    // A notification from the icon (the first close to the tray says so).
    void notify(const QString& title, const QString& text);

signals:
    void showRequested();
    void toggleRequested();
    void sendRequested();
    void settingsRequested();
    void quitRequested();

private:
    void refreshToolTip();

    ScreenState& m_state;
    QMenu m_menu;
    QSystemTrayIcon m_icon;
};

}  // namespace pelnor
