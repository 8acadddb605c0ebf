import QtQuick
import QtQuick.Controls
import Pelnor

// A transient bar at the bottom of the window: one text at a time, each for
// 4 seconds. Texts that come while one is shown wait their turn; when
// several wait, each one's time shrinks (down to a floor) so that none is
// dropped and the queue drains quickly.
Item {
    id: bar
    property string text
    property bool success: false

    readonly property int fullTime: 4000
    readonly property int shortestTime: 1500
    property var waiting: []          // [{text, success}], oldest first
    property double shownAt: 0

    function show(text, success) {
        waiting.push({ text: text, success: success })
        if (!visible) {
            next()
            return
        }
        // The shown text's turn shrinks with the queue, never below the floor.
        const elapsed = Date.now() - shownAt
        const remaining = Math.max(0, turn() - elapsed)
        if (remaining < timer.interval - (Date.now() - timer.startedAt)) {
            timer.interval = remaining
            timer.restartNow()
        }
    }

    function turn() { return Math.max(shortestTime, fullTime / (1 + waiting.length)) }

    function next() {
        if (waiting.length === 0) {
            visible = false
            return
        }
        const shown = waiting.shift()
        bar.text = shown.text
        bar.success = shown.success
        shownAt = Date.now()
        timer.interval = turn()
        timer.restartNow()
        visible = true
    }

    visible: false
    z: 9000
    anchors.left: parent ? parent.left : undefined
    anchors.right: parent ? parent.right : undefined
    anchors.bottom: parent ? parent.bottom : undefined
    height: box.height + 16

    Timer {
        id: timer
        property double startedAt: 0
        function restartNow() {
            startedAt = Date.now()
            restart()
        }
        onTriggered: bar.next()
    }

    Rectangle {
        id: box
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        anchors.margins: 8
        height: label.implicitHeight + 28
        radius: 4
        color: bar.success ? Theme.successBar : Theme.inverseSurface
        // Announced by screen readers as it appears.
        Accessible.role: Accessible.AlertMessage
        Accessible.name: bar.text
        Label {
            id: label
            objectName: "messageBarText"
            anchors.verticalCenter: parent.verticalCenter
            anchors.left: parent.left
            anchors.right: parent.right
            anchors.leftMargin: 16
            anchors.rightMargin: 16
            text: bar.text
            textFormat: Text.PlainText
            wrapMode: Text.Wrap
            color: bar.success ? Theme.textOnSuccessBar : Theme.inverseOnSurface
        }
    }
}
