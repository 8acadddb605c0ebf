import QtQuick
import QtQuick.Controls
import Qt5Compat.GraphicalEffects
import Pelnor

// "New message received": above everything, dialogs included, for 3 s from
// the latest message. No fade: shown and removed at once.
Item {
    id: notice
    property int topInset: 0
    readonly property bool shown: visible
    readonly property bool timing: timer.running

    function show() {
        timer.stop()
        visible = true
        timer.start()
    }
    // When the window closes: the notice and its timer go.
    function remove() {
        timer.stop()
        visible = false
    }

    visible: false
    z: 10000
    anchors.top: parent ? parent.top : undefined
    anchors.right: parent ? parent.right : undefined
    anchors.topMargin: topInset + 70
    anchors.rightMargin: 16
    width: bubble.width
    height: bubble.height

    Timer {
        id: timer
        interval: 3000
        onTriggered: notice.visible = false
    }

    DropShadow {
        anchors.fill: bubble
        source: bubble
        verticalOffset: 2
        radius: 8
        samples: 17
        color: Theme.noticeShadow
    }

    Rectangle {
        id: bubble
        Accessible.role: Accessible.AlertMessage
        Accessible.name: qsTr("New message received")
        color: Theme.primaryContainer
        radius: 12
        width: row.implicitWidth + 32
        height: row.implicitHeight + 24
        Row {
            id: row
            anchors.centerIn: parent
            spacing: 8
            Icon { glyph: Icons.chatBubble; size: 20; color: Theme.textOnPrimaryContainer; anchors.verticalCenter: parent.verticalCenter }
            Label {
                objectName: "noticeText"
                text: qsTr("New message received")
                font.weight: Font.Medium
                color: Theme.textOnPrimaryContainer
                anchors.verticalCenter: parent.verticalCenter
            }
        }
    }
}
