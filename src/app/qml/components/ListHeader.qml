import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Pelnor

// A list's bold label with its "Clear All" button.
RowLayout {
    id: header
    property alias title: label.text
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
        text: "Clear All"
        onClicked: header.clearClicked()
    }
}
