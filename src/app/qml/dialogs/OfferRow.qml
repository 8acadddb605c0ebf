import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Pelnor

// One offered file: a check box, its name, size and type, and buttons that
// accept or reject it. The offer's model holds the selection; the row shows
// whether its file is selected and asks the dialog to change that.
Rectangle {
    id: row
    required property string name
    required property string size
    required property string type
    required property int checkState
    required property int index
    readonly property bool selected: checkState === Qt.Checked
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
            Accessible.name: qsTr("Select %1").arg(row.name)
            onToggled: row.selectionAsked(checked)
            FocusRing { anchors.margins: 6; cornerRadius: 4 }
        }
        ColumnLayout {
            Layout.fillWidth: true
            spacing: 2
            Label {
                objectName: "offerName"
                text: row.name
                textFormat: Text.PlainText
                color: Theme.textOnSurface
                font.weight: Font.Medium
                wrapMode: Text.Wrap
                Layout.fillWidth: true
            }
            Label {
                objectName: "offerDetails"
                text: Texts.fill(qsTr("Size: %1\nType: %2"), [row.size, row.type])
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
            Accessible.name: qsTr("Accept %1").arg(row.name)
            onClicked: row.selectionAsked(true)
            FocusRing { anchors.margins: 4; cornerRadius: width / 2 }
        }
        ToolButton {
            objectName: "offerReject"
            contentItem: Icon { glyph: Icons.rejectCircle; color: row.selected ? Theme.neutral : Theme.reject }
            Accessible.name: qsTr("Reject %1").arg(row.name)
            onClicked: row.selectionAsked(false)
            FocusRing { anchors.margins: 4; cornerRadius: width / 2 }
        }
    }
}
