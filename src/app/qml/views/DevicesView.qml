import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Pelnor

// The phones found by discovery, in the order they were found. Rows do not
// react to clicks. Without phones it shows where any phone can send from.
Item {
    id: view
    required property var devices

    EmptyState {
        anchors.fill: parent
        visible: view.devices.count === 0
        title: "No devices discovered"
        subtitle: "Waiting for nearby devices to connect..."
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
                    Label { text: "Ready to share files"; color: Theme.textOnSurfaceVariant; font.pixelSize: 13 }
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
