import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Pelnor

// Title, "Send from Phone", "Get App" and the connection badge.
ToolBar {
    id: bar
    required property bool isConnected
    signal getAppClicked()
    signal sendFromPhoneClicked()
    // Narrow windows show the QR button's icon alone.
    readonly property bool narrow: width < 640

    Material.elevation: 0
    Material.foreground: Theme.textOnTopBar
    background: Rectangle { color: Theme.topBar }
    implicitHeight: 64

    RowLayout {
        anchors.fill: parent
        anchors.leftMargin: 16
        anchors.rightMargin: 16
        spacing: 12

        Label {
            objectName: "title"
            text: Application.displayName
            color: Theme.textOnTopBar
            font.pixelSize: 22
            font.weight: Font.Medium
            Layout.fillWidth: true
        }

        Button {
            objectName: "sendFromPhoneButton"
            text: "Send from Phone"
            Material.background: Theme.topBarTonalButton
            Material.foreground: Theme.textOnTopBar
            Material.elevation: 0
            leftPadding: 14
            rightPadding: 16
            contentItem: Row {
                spacing: 8
                Icon { glyph: Icons.qrCode; size: 20; color: Theme.textOnTopBar; anchors.verticalCenter: parent.verticalCenter }
                Label {
                    visible: !bar.narrow
                    text: "Send from Phone"
                    color: Theme.textOnTopBar
                    font.weight: Font.Medium
                    anchors.verticalCenter: parent.verticalCenter
                }
            }
            ToolTip.visible: bar.narrow && hovered
            ToolTip.text: text
            FocusRing { anchors.margins: 4; cornerRadius: 6 }
            onClicked: bar.sendFromPhoneClicked()
        }

        Button {
            objectName: "getAppButton"
            text: "Get App"
            Material.background: Theme.live
            Material.foreground: Theme.textOnTopBar
            Material.elevation: 2
            icon.width: 0
            leftPadding: 14
            rightPadding: 16
            contentItem: Row {
                spacing: 8
                Icon { glyph: Icons.android; size: 20; color: Theme.textOnTopBar; anchors.verticalCenter: parent.verticalCenter }
                Label {
                    text: "Get App"
                    color: Theme.textOnTopBar
                    font.weight: Font.Medium
                    anchors.verticalCenter: parent.verticalCenter
                }
            }
            FocusRing { anchors.margins: 4; cornerRadius: 6 }
            onClicked: bar.getAppClicked()
        }

        Rectangle {
            id: badge
            objectName: "connectionBadge"
            Accessible.role: Accessible.StaticText
            Accessible.name: text
            readonly property string text: bar.isConnected ? "Connected" : "Disconnected"
            color: bar.isConnected ? Theme.live : Theme.lost
            radius: height / 2
            implicitHeight: 32
            implicitWidth: badgeRow.implicitWidth + 24
            Row {
                id: badgeRow
                anchors.centerIn: parent
                spacing: 6
                Icon {
                    glyph: bar.isConnected ? Icons.link : Icons.linkOff
                    size: 18
                    color: Theme.textOnTopBar
                    anchors.verticalCenter: parent.verticalCenter
                }
                Label {
                    objectName: "connectionText"
                    text: badge.text
                    color: Theme.textOnTopBar
                    font.weight: Font.Medium
                    anchors.verticalCenter: parent.verticalCenter
                }
            }
        }
    }
}
