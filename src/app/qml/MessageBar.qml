import QtQuick
import QtQuick.Controls

// A transient bar at the bottom of the window: one text for 4 seconds; a new
// text replaces the shown one.
Item {
    id: bar
    property string text
    property bool success: false

    function show(text, success) {
        bar.text = text
        bar.success = success
        timer.restart()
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
        interval: 4000
        onTriggered: bar.visible = false
    }

    Rectangle {
        id: box
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        anchors.margins: 8
        height: label.implicitHeight + 28
        radius: 4
        color: bar.success ? "#2E7D32" : Theme.inverseSurface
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
            color: bar.success ? "white" : Theme.inverseOnSurface
        }
    }
}
