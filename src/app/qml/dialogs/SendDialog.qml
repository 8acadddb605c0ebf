import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Pelnor

// The send page's QR code in a dismissible dialog. Opened from the top bar's
// app button in a build without the companion app, it says so first.
Dialog {
    id: dialog
    property bool withoutApp: false

    modal: true
    focus: true
    Overlay.modal: ModalDim {}
    closePolicy: Popup.CloseOnEscape | Popup.CloseOnPressOutside
    anchors.centerIn: Overlay.overlay
    width: Math.min(600, (parent ? parent.width : 600) - 48)
    padding: 24
    background: Rectangle { color: Theme.surfaceContainerHigh; radius: 28 }

    onAboutToShow: {
        SendLinks.refresh()
        SendLinks.renewCodes()
    }

    ColumnLayout {
        width: dialog.availableWidth
        spacing: 20

        Rectangle {
            visible: dialog.withoutApp
            Layout.fillWidth: true
            implicitHeight: noteRow.implicitHeight + 24
            radius: 12
            color: Theme.secondaryContainer
            RowLayout {
                id: noteRow
                anchors.fill: parent
                anchors.margins: 12
                spacing: 12
                Icon { glyph: Icons.info; size: 22; color: Theme.textOnSecondaryContainer }
                Label {
                    objectName: "noAppNote"
                    text: qsTr("No Android app is included. Any phone can send from its browser:")
                    color: Theme.textOnSecondaryContainer
                    wrapMode: Text.Wrap
                    Layout.fillWidth: true
                }
            }
        }
        SendPanel {
            codeSize: 220
            Layout.fillWidth: true
        }
    }

    footer: DialogButtonBox {
        background: null
        Button {
            objectName: "closeSendDialog"
            text: qsTr("Close")
            flat: true
            font.capitalization: Font.MixedCase
            FocusRing {}
            onClicked: dialog.close()
        }
    }
}
