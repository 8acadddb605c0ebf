import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Pelnor

// A list's bold label with its "Clear All" button (or another word for it).
RowLayout {
    id: header
    property alias title: label.text
    property string actionText: qsTr("Clear All")
    signal clearClicked()

    spacing: 8
    Label {
        id: label
        font.bold: true
        font.pixelSize: 16
        color: Theme.textOnSurface
        Layout.fillWidth: true
    }
    ActionButton {
        objectName: "clearAllButton"
        glyph: Icons.cleaning
        text: header.actionText
        onClicked: header.clearClicked()
    }
}
