import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import Pelnor

// One tab: icon, label and a count badge. Selected: a dark blue pill.
TabButton {
    id: tab
    required property int count
    required property string glyph
    required property string label

    implicitHeight: 52
    background: Rectangle {
        anchors.fill: parent
        anchors.margins: 4
        radius: 12
        color: tab.checked ? Theme.selectedTab : "transparent"
    }
    contentItem: Row {
        spacing: 8
        anchors.centerIn: parent
        Icon {
            glyph: tab.glyph
            size: 20
            color: tab.checked ? Theme.textOnAccent : Theme.textOnSurfaceVariant
            anchors.verticalCenter: parent.verticalCenter
        }
        Label {
            text: tab.label
            color: tab.checked ? Theme.textOnAccent : Theme.textOnSurfaceVariant
            font.weight: Font.Medium
            anchors.verticalCenter: parent.verticalCenter
        }
        Rectangle {
            color: Theme.countBadge
            radius: height / 2
            implicitHeight: 20
            implicitWidth: Math.max(20, countLabel.implicitWidth + 12)
            anchors.verticalCenter: parent.verticalCenter
            Label {
                id: countLabel
                objectName: "count"
                anchors.centerIn: parent
                text: tab.count.toString()
                color: Theme.textOnAccent
                font.bold: true
                font.pixelSize: 12
            }
        }
    }
}
