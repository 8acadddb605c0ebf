import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import Pelnor

// A new name for something: the field starts with the old one, selected.
// Escape or a click outside closes it without effect; Enter renames.
Dialog {
    id: dialog
    property string name  // the old name, shown in the field when it opens
    signal renamed(string name)

    function rename() {
        renamed(field.text)
        close()
    }

    modal: true
    focus: true
    Overlay.modal: ModalDim {}
    closePolicy: Popup.CloseOnEscape | Popup.CloseOnPressOutside
    anchors.centerIn: Overlay.overlay
    width: 400
    Material.background: Theme.surfaceContainerHigh
    Material.accent: Theme.primary
    background: Rectangle { color: Theme.surfaceContainerHigh; radius: 28 }
    onAboutToShow: {
        field.text = name
        field.selectAll()
        field.forceActiveFocus()
    }

    TextField {
        id: field
        objectName: "renameField"
        width: dialog.availableWidth
        maximumLength: 64
        color: Theme.textOnSurface
        Accessible.name: qsTr("Name")
    }

    footer: DialogButtonBox {
        background: null
        Button {
            objectName: "cancelButton"
            text: qsTr("Cancel")
            flat: true
            font.capitalization: Font.MixedCase
            onClicked: dialog.close()
            FocusRing {}
        }
        Button {
            objectName: "confirmButton"
            text: qsTr("Rename")
            flat: true
            font.capitalization: Font.MixedCase
            onClicked: dialog.rename()
            FocusRing {}
        }
    }

    Shortcut {
        sequences: ["Return", "Enter"]
        enabled: dialog.opened
        onActivated: dialog.rename()
    }
}
