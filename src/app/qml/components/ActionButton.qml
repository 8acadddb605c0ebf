import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import Pelnor

// A small blue button with white text and a small icon before it, no shadow.
Button {
    id: button
    property string glyph

    Material.background: Theme.actionButton
    Material.foreground: Theme.textOnAccent
    Material.elevation: 0
    topInset: 0
    bottomInset: 0
    implicitHeight: 34
    leftPadding: 12
    rightPadding: 14
    Accessible.name: text
    FocusRing { cornerRadius: 4 }
    contentItem: Row {
        spacing: 6
        Icon { glyph: button.glyph; size: 16; color: Theme.textOnAccent; anchors.verticalCenter: parent.verticalCenter }
        Label {
            text: button.text
            color: Theme.textOnAccent
            font.pixelSize: 13
            font.weight: Font.Medium
            anchors.verticalCenter: parent.verticalCenter
        }
    }
}
