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
    required property string accessibleName  // the label and the count, in the language's plural form

    implicitHeight: 52
    Accessible.name: tab.accessibleName
    FocusRing { anchors.margins: 2; cornerRadius: 12 }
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
        CountBadge {
            count: tab.count
            anchors.verticalCenter: parent.verticalCenter
        }
    }
}
