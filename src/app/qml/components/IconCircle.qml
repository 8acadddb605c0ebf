import QtQuick
import Pelnor

// An icon centred in a filled circle.
Rectangle {
    property alias glyph: icon.glyph
    property alias iconColor: icon.color
    property alias iconSize: icon.size

    implicitWidth: 40
    implicitHeight: 40
    radius: width / 2

    Icon {
        id: icon
        anchors.centerIn: parent
        size: 22
    }
}
