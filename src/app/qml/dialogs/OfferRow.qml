import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Pelnor

// One offered file: a check box, its name, size and type, and buttons that
// accept or reject it. The dialog holds the selection; the row shows whether
// its file is selected and asks the dialog to change that.
Rectangle {
    id: row
    required property var modelData  // {name, size, type}
    required property int index
    property bool selected: false
    signal selectionAsked(bool wanted)

    height: rowLayout.implicitHeight + 12
    radius: 8
    color: selected ? Theme.acceptTint : Theme.neutralTint

    RowLayout {
        id: rowLayout
        anchors.fill: parent
        anchors.margins: 6
        spacing: 4
        CheckBox {
            objectName: "offerCheck"
            checked: row.selected
            Accessible.name: qsTr("Select %1").arg(row.modelData.name)
            onToggled: row.selectionAsked(checked)
            FocusRing { anchors.margins: 6; cornerRadius: 4 }
        }
        ColumnLayout {
            Layout.fillWidth: true
            spacing: 2
            Label {
                objectName: "offerName"
                text: row.modelData.name
                textFormat: Text.PlainText
                color: Theme.textOnSurface
                font.weight: Font.Medium
                wrapMode: Text.Wrap
                Layout.fillWidth: true
            }
            Label {
                objectName: "offerDetails"
                text: Texts.fill(qsTr("Size: %1\nType: %2"), [row.modelData.size, row.modelData.type])
                textFormat: Text.PlainText
                color: Theme.textOnSurfaceVariant
                font.pixelSize: 13
                wrapMode: Text.Wrap
                Layout.fillWidth: true
            }
        }
        ToolButton {
            objectName: "offerAccept"
            contentItem: Icon { glyph: Icons.acceptCircle; color: row.selected ? Theme.accept : Theme.neutral }
            Accessible.name: qsTr("Accept %1").arg(row.modelData.name)
            onClicked: row.selectionAsked(true)
            FocusRing { anchors.margins: 4; cornerRadius: width / 2 }
        }
        ToolButton {
            objectName: "offerReject"
            contentItem: Icon { glyph: Icons.rejectCircle; color: row.selected ? Theme.neutral : Theme.reject }
            Accessible.name: qsTr("Reject %1").arg(row.modelData.name)
            onClicked: row.selectionAsked(false)
            FocusRing { anchors.margins: 4; cornerRadius: width / 2 }
        }
    }
}
