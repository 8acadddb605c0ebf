pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Pelnor

// Where to point a phone: a QR code of the send page's address on this
// machine, the address as text to select, and a choice of network (each by
// its interface's name and address) when the machine is on several.
RowLayout {
    id: panel
    property int codeSize: 168
    property int current: 0
    readonly property var urls: SendLinks.urls
    readonly property string url: urls.length > 0 ? urls[Math.min(current, urls.length - 1)] : ""

    spacing: 20

    Rectangle {
        objectName: "sendQrFrame"
        visible: panel.url !== ""
        Layout.alignment: Qt.AlignTop
        implicitWidth: panel.codeSize
        implicitHeight: panel.codeSize
        radius: 12
        color: Theme.qrBackground
        QrCode {
            objectName: "sendQrCode"
            anchors.fill: parent
            anchors.margins: 6
            // The address with a pairing code: a phone that scans it is paired.
            text: SendLinks.codeText(panel.url, SendLinks.codeRound)
        }
    }

    ColumnLayout {
        Layout.fillWidth: true
        Layout.alignment: Qt.AlignVCenter
        spacing: 8

        Label {
            text: qsTr("Send from any phone")
            font.pixelSize: 18
            font.bold: true
            color: Theme.textOnSurface
            Layout.fillWidth: true
            wrapMode: Text.Wrap
        }
        Label {
            objectName: "sendHint"
            text: panel.url !== ""
                  ? qsTr("Scan the code with the phone's camera, or open this address in its browser. No app needed.")
                  : qsTr("This computer has no network connection a phone could reach. Connect it to the phone's Wi-Fi network.")
            color: Theme.textOnSurfaceVariant
            wrapMode: Text.Wrap
            Layout.fillWidth: true
        }
        TextEdit {
            objectName: "sendUrl"
            visible: panel.url !== ""
            text: panel.url
            readOnly: true
            selectByMouse: true
            selectByKeyboard: true
            wrapMode: TextEdit.WrapAnywhere
            color: Theme.link
            selectionColor: Theme.primaryContainer
            selectedTextColor: Theme.textOnPrimaryContainer
            font.pixelSize: 17
            font.weight: Font.Medium
            Layout.fillWidth: true
        }
        Flow {
            objectName: "addressSelector"
            visible: panel.urls.length > 1
            spacing: 8
            Layout.fillWidth: true
            Repeater {
                model: SendLinks.addresses
                delegate: AbstractButton {
                    id: choice
                    required property string modelData
                    required property int index
                    readonly property bool chosen: choice.index === panel.current
                    objectName: "address_" + modelData
                    // "wlan0 — 192.168.1.20": which network the phone must be on.
                    text: SendLinks.labels[choice.index] ?? modelData
                    Accessible.name: text
                    implicitHeight: 32
                    implicitWidth: implicitContentWidth + 28
                    background: Rectangle {
                        radius: 8
                        color: choice.chosen ? Theme.secondaryContainer : "transparent"
                        border.color: choice.chosen ? Theme.secondaryContainer : Theme.outline
                    }
                    contentItem: Label {
                        text: choice.text
                        horizontalAlignment: Text.AlignHCenter
                        verticalAlignment: Text.AlignVCenter
                        color: choice.chosen ? Theme.textOnSecondaryContainer : Theme.textOnSurfaceVariant
                        font.weight: Font.Medium
                    }
                    onClicked: panel.current = choice.index
                    FocusRing {}
                }
            }
        }
    }
}
