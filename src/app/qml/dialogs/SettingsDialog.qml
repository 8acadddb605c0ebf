pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Pelnor

// The user's settings. The folder, the link setting and the language take
// effect at the next start: the dialog says so and offers to restart now.
Dialog {
    id: dialog
    required property Settings settings
    property string refusal

    title: qsTr("Settings")
    modal: true
    focus: true
    Overlay.modal: ModalDim {}
    closePolicy: Popup.CloseOnEscape | Popup.CloseOnPressOutside
    anchors.centerIn: Overlay.overlay
    width: Math.min(560, (parent ? parent.width : 560) - 48)
    padding: 24
    Material.background: Theme.surfaceContainerHigh
    background: Rectangle { color: Theme.surfaceContainerHigh; radius: 28 }

    onAboutToShow: refusal = ""

    // A switch whose words wrap where a language needs more than a line.
    component WrappingSwitch: Switch {
        id: control
        contentItem: Label {
            leftPadding: control.mirrored ? 0 : control.indicator.width + control.spacing
            rightPadding: control.mirrored ? control.indicator.width + control.spacing : 0
            text: control.text
            font: control.font
            wrapMode: Text.Wrap
            verticalAlignment: Text.AlignVCenter
        }
        FocusRing { anchors.margins: 4 }
        Layout.fillWidth: true
    }

    Connections {
        target: dialog.settings
        function onFolderRefused(reason) { dialog.refusal = reason }
    }

    ColumnLayout {
        width: dialog.availableWidth
        spacing: 8

        WrappingSwitch {
            objectName: "startAtLogin"
            text: qsTr("Start Pelnor when you log in")
            checked: dialog.settings.startAtLogin
            onToggled: dialog.settings.startAtLogin = checked
        }
        WrappingSwitch {
            objectName: "keepRunning"
            text: qsTr("Keep receiving in the tray when the window is closed")
            checked: dialog.settings.keepRunning
            onToggled: dialog.settings.keepRunning = checked
        }
        WrappingSwitch {
            objectName: "openLinks"
            text: qsTr("Open links from phones automatically")
            checked: dialog.settings.openLinks
            onToggled: dialog.settings.openLinks = checked
        }

        Label {
            id: unpairedLabel
            text: qsTr("When a phone that is not paired sends")
            color: Theme.textOnSurfaceVariant
            Layout.topMargin: 8
        }
        Repeater {
            model: [{ value: "ask", text: qsTr("Ask me") },
                    { value: "receive", text: qsTr("Receive everything") },
                    { value: "refuse", text: qsTr("Refuse") }]
            delegate: RadioButton {
                required property var modelData
                objectName: "unpairedSenders_" + modelData.value
                text: modelData.text
                checked: dialog.settings.unpairedSenders === modelData.value
                onToggled: if (checked) dialog.settings.unpairedSenders = modelData.value
                Accessible.description: unpairedLabel.text
                FocusRing { anchors.margins: 4 }
                Layout.fillWidth: true
            }
        }

        Label {
            text: qsTr("Received files go to")
            color: Theme.textOnSurfaceVariant
            Layout.topMargin: 8
        }
        RowLayout {
            Layout.fillWidth: true
            spacing: 12
            Label {
                objectName: "downloadFolder"
                text: dialog.settings.downloadFolder
                color: Theme.textOnSurface
                elide: Text.ElideMiddle
                Layout.fillWidth: true
            }
            Button {
                objectName: "changeFolder"
                text: qsTr("Change…")
                flat: true
                font.capitalization: Font.MixedCase
                FocusRing {}
                onClicked: dialog.settings.pickDownloadFolder()
            }
        }
        Label {
            objectName: "folderRefusal"
            visible: dialog.refusal !== ""
            text: dialog.refusal
            color: Theme.error
            wrapMode: Text.Wrap
            Layout.fillWidth: true
        }
        Label {
            id: languageLabel
            text: qsTr("Language")
            color: Theme.textOnSurfaceVariant
            Layout.topMargin: 8
        }
        ComboBox {
            objectName: "language"
            model: dialog.settings.languages
            textRole: "name"
            valueRole: "code"
            // Again once the choices are in: the first look comes before them.
            currentIndex: count > 0 ? indexOfValue(dialog.settings.language) : -1
            onActivated: dialog.settings.language = currentValue
            Accessible.name: languageLabel.text
            FocusRing {}
            Layout.fillWidth: true
        }
        Label {
            objectName: "restartNote"
            visible: dialog.settings.restartNeeded
            text: qsTr("Changes to the folder, to links and to the language take effect when Pelnor next starts.")
            color: Theme.textOnSurfaceVariant
            wrapMode: Text.Wrap
            Layout.fillWidth: true
        }
    }

    footer: DialogButtonBox {
        background: null
        Button {
            objectName: "restartNow"
            visible: dialog.settings.restartNeeded
            text: qsTr("Restart Now")
            flat: true
            font.capitalization: Font.MixedCase
            FocusRing {}
            onClicked: dialog.settings.restart()
        }
        Button {
            objectName: "closeSettings"
            text: qsTr("Close")
            flat: true
            font.capitalization: Font.MixedCase
            FocusRing {}
            onClicked: dialog.close()
        }
    }
}
