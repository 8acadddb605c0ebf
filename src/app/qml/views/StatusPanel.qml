import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Pelnor

// Whether the HTTP service runs. No control: nothing here starts or stops it.
Card {
    id: panel
    required property bool isServerRunning

    RowLayout {
        anchors.fill: parent
        spacing: 16

        IconCircle {
            color: panel.isServerRunning ? Theme.live : Theme.primary
            glyph: panel.isServerRunning ? Icons.check : Icons.cloudOff
            iconColor: Theme.textOnAccent
            implicitWidth: 48
            implicitHeight: 48
        }

        ColumnLayout {
            Layout.fillWidth: true
            spacing: 4
            Label {
                objectName: "statusTitle"
                text: panel.isServerRunning ? qsTr("Server Running") : qsTr("Server Offline")
                font.pixelSize: 18
                font.bold: true
                color: Theme.textOnSurface
            }
            Label {
                objectName: "statusSubtitle"
                text: panel.isServerRunning ? qsTr("Your device is discoverable and ready to share files")
                                            : qsTr("Start server to begin file sharing")
                color: Theme.textOnSurfaceVariant
                wrapMode: Text.Wrap
                Layout.fillWidth: true
            }
        }
    }
}
