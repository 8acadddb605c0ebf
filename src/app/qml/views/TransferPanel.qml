import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Pelnor

// The upload in progress: percent, bar, speed and peak speed.
Card {
    id: panel
    required property string fileName  // empty until known
    required property double progress
    required property string progressText
    required property string transferSpeed
    required property string maxSpeed

    ColumnLayout {
        anchors.fill: parent
        spacing: 12

        RowLayout {
            Layout.fillWidth: true
            spacing: 8
            Icon { glyph: Icons.download; color: Theme.primary }
            Label {
                text: "Receiving File..."
                font.pixelSize: 16
                font.weight: Font.Medium
                color: Theme.textOnSurface
                Layout.fillWidth: true
            }
            Rectangle {
                color: Theme.primary
                radius: height / 2
                implicitHeight: 26
                implicitWidth: percentLabel.implicitWidth + 20
                Label {
                    id: percentLabel
                    objectName: "percentText"
                    anchors.centerIn: parent
                    text: panel.progressText
                    color: Theme.textOnAccent
                    font.bold: true
                }
            }
        }

        // 8 px, rounded; the fill is clipped by the track's rounding.
        Rectangle {
            objectName: "progressTrack"
            // Read by assistive tools as a progress bar: the percent in its
            // name, and as its value where Qt gives progress bars one.
            readonly property real value: panel.progress
            readonly property real minimumValue: 0
            readonly property real maximumValue: 100
            Accessible.role: Accessible.ProgressBar
            Accessible.name: "Receiving " + (panel.fileName || "file") + ", " + panel.progressText
            Accessible.description: "Speed: " + panel.transferSpeed
            Layout.fillWidth: true
            implicitHeight: 8
            radius: 4
            color: Theme.primaryTint
            Rectangle {
                objectName: "progressFill"
                height: parent.height
                radius: 4
                width: parent.width * Math.max(0, Math.min(1, panel.progress / 100))
                color: Theme.primary
            }
        }

        // Anchored rather than laid out: spread to both ends also when the panel appears.
        Item {
            Layout.fillWidth: true
            implicitHeight: speedBadge.implicitHeight
            TransferInfoBadge {
                id: speedBadge
                objectName: "speedBadge"
                anchors.left: parent.left
                glyph: Icons.speed
                text: "Speed: " + panel.transferSpeed
            }
            TransferInfoBadge {
                objectName: "maxBadge"
                anchors.right: parent.right
                visible: panel.maxSpeed !== ""
                glyph: Icons.trendingUp
                text: "Max: " + panel.maxSpeed
            }
        }
    }
}
