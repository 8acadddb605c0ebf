import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Pelnor

// A small badge of the transfer panel: icon and text.
Rectangle {
    property alias glyph: icon.glyph
    property alias text: label.text

    color: Theme.surface
    border.color: Theme.badgeBorder
    radius: 12
    implicitHeight: 28
    implicitWidth: row.implicitWidth + 20
    Layout.minimumWidth: implicitWidth
    Layout.preferredWidth: implicitWidth

    Row {
        id: row
        anchors.centerIn: parent
        spacing: 6
        Icon { id: icon; size: 16; color: Theme.primary; anchors.verticalCenter: parent.verticalCenter }
        Label { id: label; font.pixelSize: 13; color: Theme.textOnSurface; anchors.verticalCenter: parent.verticalCenter }
    }
}
