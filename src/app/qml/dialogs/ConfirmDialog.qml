import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import Pelnor

// A dismissible confirmation: a click outside or Escape closes it without
// effect; Enter confirms.
Dialog {
    id: dialog
    property alias text: body.text
    property string cancelText: qsTr("Cancel")
    property string confirmText
    signal confirmed()

    modal: true
    focus: true
    Overlay.modal: ModalDim {}
    closePolicy: Popup.CloseOnEscape | Popup.CloseOnPressOutside
    anchors.centerIn: Overlay.overlay
    width: 400
    Material.background: Theme.surfaceContainerHigh
    background: Rectangle { color: Theme.surfaceContainerHigh; radius: 28 }

    Label {
        id: body
        width: dialog.availableWidth
        textFormat: Text.PlainText
        wrapMode: Text.Wrap
        color: Theme.textOnSurfaceVariant
    }

    footer: DialogButtonBox {
        background: null
        Button {
            objectName: "cancelButton"
            text: dialog.cancelText
            flat: true
            font.capitalization: Font.MixedCase
            onClicked: dialog.close()
            FocusRing {}
        }
        Button {
            objectName: "confirmButton"
            text: dialog.confirmText
            flat: true
            font.capitalization: Font.MixedCase
            onClicked: dialog.confirmed()
            FocusRing {}
        }
    }

    Shortcut {
        sequences: ["Return", "Enter"]
        enabled: dialog.opened
        onActivated: dialog.confirmed()
    }
}
