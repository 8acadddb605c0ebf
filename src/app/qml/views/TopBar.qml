import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Pelnor

// Title, "Send from Phone", "Get App", the connection badge and the settings.
ToolBar {
    id: bar
    required property bool isConnected
    // Whether this build carries a real companion app. Without one the
    // button promises no download: it explains that no app is needed.
    required property bool appIncluded
    signal getAppClicked()
    signal sendFromPhoneClicked()
    signal settingsClicked()
    // Narrow windows show the two buttons' icons alone.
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
            text: qsTr("Send from Phone")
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
                    text: qsTr("Send from Phone")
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
            id: getApp
            objectName: "getAppButton"
            text: bar.appIncluded ? qsTr("Get App") : qsTr("No App Needed")
            Accessible.name: text
            Material.background: bar.appIncluded ? Theme.live : Theme.topBarTonalButton
            Material.foreground: Theme.textOnTopBar
            Material.elevation: bar.appIncluded ? 2 : 0
            icon.width: 0
            leftPadding: 14
            rightPadding: 16
            contentItem: Row {
                spacing: 8
                Icon {
                    objectName: "getAppIcon"
                    glyph: bar.appIncluded ? Icons.android : Icons.smartphone
                    size: 20
                    color: Theme.textOnTopBar
                    anchors.verticalCenter: parent.verticalCenter
                }
                Label {
                    visible: !bar.narrow
                    text: getApp.text
                    color: Theme.textOnTopBar
                    font.weight: Font.Medium
                    anchors.verticalCenter: parent.verticalCenter
                }
            }
            ToolTip.visible: bar.narrow && hovered
            ToolTip.text: text
            FocusRing { anchors.margins: 4; cornerRadius: 6 }
            onClicked: bar.getAppClicked()
        }

        Rectangle {
            id: badge
            objectName: "connectionBadge"
            Accessible.role: Accessible.StaticText
            Accessible.name: text
            readonly property string text: bar.isConnected ? qsTr("Connected") : qsTr("Disconnected")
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

        ToolButton {
            objectName: "settingsButton"
            contentItem: Icon { glyph: Icons.settings; size: 24; color: Theme.textOnTopBar }
            ToolTip.visible: hovered || visualFocus
            ToolTip.text: qsTr("Settings")
            Accessible.name: ToolTip.text
            FocusRing { cornerRadius: width / 2 }
            onClicked: bar.settingsClicked()
        }
    }
}
