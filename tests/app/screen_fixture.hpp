#pragma once
// The real window (ServerScreen) loaded offscreen over a ScreenState and
// ScreenRequests that the test drives, with a fake desktop, a temporary home (HOME points there while
// the screen is made and after) and a captured log.
// Finds items by objectName and clicks them like a user.

#include "fake_desktop_services.hpp"
#include "log.hpp"
#include "screen_actions.hpp"
#include "screen_requests.hpp"
#include "screen_state.hpp"
#include "settings.hpp"

#include <QQmlApplicationEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QStringList>
#include <QTemporaryDir>

#include <filesystem>
#include <memory>

namespace pelnor::testing {

class Screen {
public:
    explicit Screen(QString apkAsset = ":/assets/android_pelnor.apk");
    ~Screen();

    QQuickWindow* window() const { return m_window; }
    std::filesystem::path downloads() const;

    // The first object with that name, or the first visible one among several.
    QObject* object(const QString& name) const;
    QQuickItem* item(const QString& name) const;
    // Every item with that name that is visible on screen, in creation order.
    QList<QQuickItem*> visibleItems(const QString& name, QObject* under = nullptr) const;
    QString text(const QString& name) const;
    bool shown(const QString& name) const;

    void click(QQuickItem* item);
    void click(const QString& name) { click(item(name)); }
    void clickAt(QPointF scenePoint);
    // A key press sent to the window, as from the keyboard; events then settle.
    void press(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier);
    void pressEscape() { press(Qt::Key_Escape); }
    // The item that has keyboard focus now.
    QQuickItem* focused() const { return m_window->activeFocusItem(); }
    // The topmost open popup's "confirmButton"/"cancelButton".
    void clickInTopDialog(const QString& name);

    void selectTab(int index);
    // The text the message bar shows now; empty when hidden.
    QString messageBar() const;
    // Lets bindings, layouts and list delegates catch up: waits for the next frame.
    void settle() const;
    // Saves a picture of the window for a failed test.
    void saveScreenshot(const QString& name) const;

    FakeDesktopServices desktop;
    QStringList logLines;
    ScreenState state;
    ScreenRequests requests;
    std::unique_ptr<ScreenActions> actions;
    std::unique_ptr<Settings> settings;  // kept in the temporary home

private:
    QTemporaryDir m_home;
    Log m_log;
    QQmlApplicationEngine m_engine;
    QQuickWindow* m_window = nullptr;
};

}  // namespace pelnor::testing
