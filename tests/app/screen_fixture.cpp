/*
 * Loads the real window with HOME pointing to a temporary directory, then finds items by
 * objectName across both the QObject tree and the QQuickItem tree. It drives those items with
 * synthetic mouse and key events. Every lookup first calls settle, which waits for a frame so
 * bindings and delegates are current. object prefers an on-screen match but falls back to a hidden
 * one, while visibleItems keeps only on-screen items. clickInTopDialog limits its search to the
 * open popup highest in the overlay.
 */
#include "screen_fixture.hpp"

#include "window.hpp"

#include <QGuiApplication>
#include <QQuickItem>
#include <QSet>
#include <QSignalSpy>
#include <QTest>

#include <functional>

namespace pelnor::testing {

// Both callbacks handed to the log append the line to logLines, so every logged line is captured
// the same way.
Screen::Screen(QString apkAsset)
    : m_log([this](std::string_view line) { logLines << QString::fromUtf8(line.data(), line.size()); },
            [this](std::string_view line) { logLines << QString::fromUtf8(line.data(), line.size()); }) {
    // The user's Downloads (the companion app's place, the default folder) are in the temporary home.
    qputenv("HOME", m_home.path().toUtf8());
    // Actions and settings are created after HOME is set, and the settings files live under the
    // temporary home.
    actions = std::make_unique<ScreenActions>(state, requests, desktop, m_log, std::move(apkAsset));
    settings = std::make_unique<Settings>(m_home.filePath("config/pelnor/pelnor.conf"),
                                          m_home.filePath("config/autostart/pelnor.desktop"), "pelnor");
    if (!loadServerScreen(m_engine, state, requests, *actions, *settings)) qFatal("ServerScreen did not load");
    // The first root object is taken to be the window.
    m_window = qobject_cast<QQuickWindow*>(m_engine.rootObjects().first());
    m_window->show();
    if (!QTest::qWaitForWindowExposed(m_window)) qFatal("window not exposed");
}

Screen::~Screen() = default;

std::filesystem::path Screen::downloads() const {
    return std::filesystem::path(m_home.path().toStdString()) / "Downloads";
}

namespace {

// An item counts as on screen only when it and every ancestor are visible and its own opacity is
// above zero.
bool onScreen(QQuickItem* item) {
    if (!item || !item->isVisible() || item->opacity() == 0) return false;
    for (QQuickItem* up = item; up; up = up->parentItem()) {
        if (!up->isVisible()) return false;
    }
    return true;
}

// Both trees: QML sets QObject parents, but popups and delegates live in the item tree.
void collectInto(QObject* root, const QString& name, QList<QObject*>& found, QSet<QObject*>& seen) {
    // seen stops an object reached through both trees from being listed twice or walked again.
    if (!root || seen.contains(root)) return;
    seen.insert(root);
    if (root->objectName() == name) found << root;
    for (QObject* child : root->children()) collectInto(child, name, found, seen);
    if (auto* item = qobject_cast<QQuickItem*>(root)) {
        for (QQuickItem* child : item->childItems()) collectInto(child, name, found, seen);
    }
}

// Seeds seen with objects already found, so a second pass from another root adds only new objects
// after the earlier ones.
void collect(QObject* root, const QString& name, QList<QObject*>& found) {
    QSet<QObject*> seen;
    for (QObject* already : found) seen.insert(already);
    QList<QObject*> more;
    collectInto(root, name, more, seen);
    found << more;
}

}  // namespace

// Lets bindings, layouts and list delegates catch up with the last change.
void Screen::settle() const {
    // The spy exists before the update request so the frame signal is not missed. The wait lasts
    // at most 60 ms when nothing redraws, then 10 ms more for queued events.
    QSignalSpy frame(m_window, &QQuickWindow::frameSwapped);
    m_window->requestUpdate();
    frame.wait(60);
    QTest::qWait(10);
}

QObject* Screen::object(const QString& name) const {
    settle();
    QList<QObject*> found;
    collect(m_window, name, found);
    collect(m_window->contentItem(), name, found);
    for (QObject* candidate : found) {
        if (auto* item = qobject_cast<QQuickItem*>(candidate); item && onScreen(item)) return item;
    }
    // Falls back to the first match even when it is hidden or not an item, so closed popups can
    // still be found and their properties read.
    return found.isEmpty() ? nullptr : found.first();
}

QQuickItem* Screen::item(const QString& name) const { return qobject_cast<QQuickItem*>(object(name)); }

QList<QQuickItem*> Screen::visibleItems(const QString& name, QObject* under) const {
    settle();
    QList<QObject*> found;
    if (under) {
        collect(under, name, found);
    } else {
        collect(m_window, name, found);
        collect(m_window->contentItem(), name, found);
    }
    QList<QQuickItem*> items;
    for (QObject* candidate : found) {
        auto* item = qobject_cast<QQuickItem*>(candidate);
        // Non-items give a null cast and fail onScreen; contains drops duplicates.
        if (onScreen(item) && !items.contains(item)) items << item;
    }
    return items;
}

QString Screen::text(const QString& name) const {
    QObject* found = object(name);
    return found ? found->property("text").toString() : QString();
}

bool Screen::shown(const QString& name) const {
    QObject* found = object(name);
    if (auto* item = qobject_cast<QQuickItem*>(found)) return onScreen(item);
    // Objects that are not items, such as popups, fall back to their visible property.
    return found && found->property("visible").toBool();
}

void Screen::clickAt(QPointF scenePoint) {
    QTest::mouseClick(m_window, Qt::LeftButton, {}, scenePoint.toPoint());
    QTest::qWait(20);
}

void Screen::click(QQuickItem* target) {
    if (!target) qFatal("click: no such item");
    // Clicks the item's centre, mapped to scene coordinates.
    clickAt(target->mapToScene(QPointF(target->width() / 2, target->height() / 2)));
}

void Screen::press(Qt::Key key, Qt::KeyboardModifiers modifiers) {
    // Shortcuts answer only in the active window (under Xvfb, one nobody clicked yet is not).
    if (!m_window->isActive()) {
        m_window->requestActivate();
        if (!QTest::qWaitForWindowActive(m_window)) qWarning("press: the window cannot be activated");
    }
    QTest::keyClick(m_window, key, modifiers);
    QTest::qWait(20);
}

void Screen::clickInTopDialog(const QString& name) {
    // An open popup's item sits in the overlay; the overlay's children are in
    // stacking order, so the last open one is on top.
    QQuickItem* top = nullptr;
    QList<QObject*> popups;
    std::function<void(QObject*)> walk = [&](QObject* root) {
        for (QObject* child : root->children()) {
            // A popup reached from both roots is listed twice, which only repeats its item in
            // popupItems.
            if (child->inherits("QQuickPopup") && child->property("opened").toBool()) popups << child;
            walk(child);
        }
    };
    walk(m_window);
    walk(m_window->contentItem());
    QList<QQuickItem*> popupItems;
    QQuickItem* overlay = nullptr;
    for (QObject* popup : popups) {
        auto* inner = popup->property("contentItem").value<QQuickItem*>();
        // Climbs from the popup's content item to its ancestor sitting directly under the overlay.
        while (inner && inner->parentItem() && !inner->parentItem()->inherits("QQuickOverlay"))
            inner = inner->parentItem();
        if (inner && inner->parentItem()) {
            overlay = inner->parentItem();
            popupItems << inner;
        }
    }
    if (!overlay) qFatal("no open dialog");
    for (QQuickItem* child : overlay->childItems()) {
        // With >=, among equal z the later child in stacking order wins.
        if (popupItems.contains(child) && (!top || child->z() >= top->z())) top = child;
    }
    const QList<QQuickItem*> buttons = visibleItems(name, top);
    if (buttons.isEmpty()) qFatal("no %s in the top dialog", qPrintable(name));
    click(buttons.first());
}

void Screen::selectTab(int index) {
    static const char* tabs[] = {"devicesTab", "messagesTab", "filesTab", "sharedTab"};
    // Index 0 is devicesTab through 3 for sharedTab, so 2 selects filesTab.
    click(tabs[index]);
}

QString Screen::messageBar() const {
    QObject* bar = object("messageBar");
    // A hidden bar gives an empty string.
    return bar && bar->property("visible").toBool() ? bar->property("text").toString() : QString();
}

void Screen::saveScreenshot(const QString& name) const {
    const QString path = QString(PELNOR_TEST_OUTPUT_DIR) + "/" + name + ".png";
    // A warning is printed only when the picture was saved.
    if (m_window->grabWindow().save(path)) qWarning("screenshot of the failed test: %s", qPrintable(path));
}

}  // namespace pelnor::testing
