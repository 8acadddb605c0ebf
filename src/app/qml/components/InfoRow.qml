import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Pelnor

// One detail line: the bold label with ": ", then the value in grey, wrapping.
RowLayout {
    id: info
    property string label
    property string value

    spacing: 0
    Label {
        text: info.label + ": "
        font.bold: true
        color: Theme.textOnSurface
        Layout.alignment: Qt.AlignTop
    }
    Label {
        objectName: "infoValue"
        text: info.value
        textFormat: Text.PlainText
        color: Theme.neutral
        wrapMode: Text.Wrap
        Layout.fillWidth: true
    }
}
