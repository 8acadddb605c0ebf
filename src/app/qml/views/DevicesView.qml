pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Pelnor

// The phones found by discovery, in the order they were found (rows do not
// react to clicks; without phones it shows where any phone can send from),
// below them the phones paired through the QR code, each with Rename and
// Forget, and the addresses always accepted, each with Remove.
Item {
    id: view
    required property TextListModel devices
    required property PairedPhonesModel pairedPhones
    required property AcceptedSendersModel acceptedSenders
    signal forgetConfirmed(string keyHash)
    signal renameConfirmed(string keyHash, string name)
    signal removeSenderConfirmed(string address)

    ColumnLayout {
        anchors.fill: parent
        spacing: 0

        Item {
            Layout.fillWidth: true
            Layout.fillHeight: true

            EmptyState {
                anchors.fill: parent
                visible: view.devices.count === 0
                title: qsTr("No devices discovered")
                subtitle: qsTr("Waiting for nearby devices to connect...")
                glyph: Icons.devices
                compact: height < 440

                Card {
                    objectName: "devicesSendCard"
                    Layout.fillWidth: true
                    Layout.topMargin: 12
                    color: Theme.surfaceContainer
                    SendPanel {
                        width: parent.width
                        codeSize: 160
                    }
                }
                Timer {
                    // A network that comes up later shows without a restart.
                    interval: 5000
                    repeat: true
                    running: view.devices.count === 0 && view.visible
                    onTriggered: SendLinks.refresh()
                }
            }

            ListView {
                objectName: "devicesList"
                anchors.fill: parent
                anchors.margins: 12
                visible: view.devices.count > 0
                model: view.devices
                spacing: 8
                clip: true
                boundsBehavior: Flickable.StopAtBounds
                ScrollBar.vertical: ScrollBar {}

                delegate: Card {
                    id: row
                    required property string text
                    width: ListView.view.width
                    padding: 12
                    contentHeight: content.implicitHeight
                    RowLayout {
                        id: content
                        anchors.fill: parent
                        spacing: 16
                        IconCircle { color: Theme.primaryContainer; glyph: Icons.android; iconColor: Theme.textOnPrimaryContainer }
                        ColumnLayout {
                            Layout.fillWidth: true
                            spacing: 2
                            Label {
                                objectName: "deviceTitle"
                                text: row.text
                                font.weight: Font.DemiBold
                                color: Theme.textOnSurface
                                elide: Text.ElideRight
                                Layout.fillWidth: true
                            }
                            Label { text: qsTr("Ready to share files"); color: Theme.textOnSurfaceVariant; font.pixelSize: 13 }
                        }
                        IconCircle {
                            implicitWidth: 32
                            implicitHeight: 32
                            color: Theme.liveTint
                            glyph: Icons.wifi
                            iconColor: Theme.live
                            iconSize: 18
                        }
                    }
                }
            }
        }

        ColumnLayout {
            objectName: "pairedSection"
            Layout.fillWidth: true
            Layout.margins: 12
            spacing: 8

            Label {
                objectName: "pairedHeading"
                text: qsTr("Paired phones")
                font.bold: true
                font.pixelSize: 16
                color: Theme.textOnSurface
                Accessible.role: Accessible.Heading
                Accessible.name: text
            }
            Label {
                objectName: "pairedEmpty"
                visible: view.pairedPhones.count === 0
                text: qsTr("No phone is paired. Scan the code in Send from Phone to pair one.")
                wrapMode: Text.Wrap
                color: Theme.textOnSurfaceVariant
                Layout.fillWidth: true
            }
            ListView {
                objectName: "pairedList"
                visible: view.pairedPhones.count > 0
                Layout.fillWidth: true
                // At most a third of the tab; the rest scrolls.
                Layout.preferredHeight: Math.min(contentHeight, view.height / 3)
                model: view.pairedPhones
                spacing: 8
                clip: true
                boundsBehavior: Flickable.StopAtBounds
                ScrollBar.vertical: ScrollBar {}

                delegate: Card {
                    id: phone
                    required property string keyHash
                    required property string name
                    required property string lastSeen
                    width: ListView.view.width
                    padding: 12
                    contentHeight: phoneContent.implicitHeight
                    RowLayout {
                        id: phoneContent
                        anchors.fill: parent
                        spacing: 16
                        IconCircle { color: Theme.primaryContainer; glyph: Icons.smartphone; iconColor: Theme.textOnPrimaryContainer }
                        ColumnLayout {
                            Layout.fillWidth: true
                            spacing: 2
                            Label {
                                objectName: "pairedName"
                                text: phone.name
                                textFormat: Text.PlainText
                                font.weight: Font.DemiBold
                                color: Theme.textOnSurface
                                elide: Text.ElideRight
                                Layout.fillWidth: true
                            }
                            Label {
                                objectName: "pairedSeen"
                                text: phone.lastSeen
                                color: Theme.textOnSurfaceVariant
                                font.pixelSize: 13
                                elide: Text.ElideRight
                                Layout.fillWidth: true
                            }
                        }
                        ActionButton {
                            objectName: "renameButton"
                            glyph: Icons.edit
                            text: qsTr("Rename")
                            Accessible.name: qsTr("Rename %1").arg(phone.name)
                            onClicked: renameDialog.ask(phone.keyHash, phone.name)
                        }
                        ActionButton {
                            objectName: "forgetButton"
                            glyph: Icons.deleteIcon
                            text: qsTr("Forget")
                            Accessible.name: qsTr("Forget %1").arg(phone.name)
                            onClicked: forgetDialog.ask(phone.keyHash, phone.name)
                        }
                    }
                }
            }

            Label {
                objectName: "acceptedHeading"
                visible: view.acceptedSenders.count > 0
                Layout.topMargin: 4
                text: qsTr("Always accepted")
                font.bold: true
                font.pixelSize: 14
                color: Theme.textOnSurfaceVariant
                Accessible.role: Accessible.Heading
                Accessible.name: text
            }
            ListView {
                objectName: "acceptedList"
                visible: view.acceptedSenders.count > 0
                Layout.fillWidth: true
                // At most a fifth of the tab; the rest scrolls.
                Layout.preferredHeight: Math.min(contentHeight, view.height / 5)
                model: view.acceptedSenders
                spacing: 8
                clip: true
                boundsBehavior: Flickable.StopAtBounds
                ScrollBar.vertical: ScrollBar {}

                delegate: Card {
                    id: sender
                    required property string address
                    required property string accepted
                    width: ListView.view.width
                    padding: 12
                    contentHeight: senderContent.implicitHeight
                    RowLayout {
                        id: senderContent
                        anchors.fill: parent
                        spacing: 16
                        IconCircle { color: Theme.secondaryContainer; glyph: Icons.verifiedUser; iconColor: Theme.textOnSecondaryContainer }
                        ColumnLayout {
                            Layout.fillWidth: true
                            spacing: 2
                            Label {
                                objectName: "acceptedAddress"
                                text: sender.address
                                textFormat: Text.PlainText
                                font.weight: Font.DemiBold
                                color: Theme.textOnSurface
                                elide: Text.ElideRight
                                Layout.fillWidth: true
                            }
                            Label {
                                objectName: "acceptedWhen"
                                text: sender.accepted
                                color: Theme.textOnSurfaceVariant
                                font.pixelSize: 13
                                elide: Text.ElideRight
                                Layout.fillWidth: true
                            }
                        }
                        ActionButton {
                            objectName: "removeSenderButton"
                            glyph: Icons.deleteIcon
                            text: qsTr("Remove")
                            Accessible.name: qsTr("Remove %1").arg(sender.address)
                            onClicked: removeSenderDialog.ask(sender.address)
                        }
                    }
                }
            }
        }
    }

    // Acts on the phone captured when it opened.
    ConfirmDialog {
        id: forgetDialog
        objectName: "forgetPhoneDialog"
        property string keyHash
        property string name
        function ask(keyHash, name) {
            forgetDialog.keyHash = keyHash
            forgetDialog.name = name
            open()
        }
        parent: Overlay.overlay
        title: qsTr("Forget Phone")
        text: qsTr("Forget %1? It must scan the code again to send as a paired phone.").arg(name)
        confirmText: qsTr("Forget")
        onConfirmed: {
            view.forgetConfirmed(keyHash)
            close()
        }
    }

    // Renames the phone captured when it opened.
    RenameDialog {
        id: renameDialog
        objectName: "renamePhoneDialog"
        property string keyHash
        function ask(keyHash, name) {
            renameDialog.keyHash = keyHash
            renameDialog.name = name
            open()
        }
        parent: Overlay.overlay
        title: qsTr("Rename Phone")
        onRenamed: name => view.renameConfirmed(keyHash, name)
    }

    ConfirmDialog {
        id: removeSenderDialog
        objectName: "removeSenderDialog"
        property string address
        function ask(address) {
            removeSenderDialog.address = address
            open()
        }
        parent: Overlay.overlay
        title: qsTr("Remove Address")
        text: qsTr("Stop always accepting from %1? What it sends next is treated as from any phone that is not paired.").arg(address)
        confirmText: qsTr("Remove")
        onConfirmed: {
            view.removeSenderConfirmed(address)
            close()
        }
    }
}
