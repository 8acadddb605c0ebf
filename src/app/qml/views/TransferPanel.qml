pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Pelnor

// The transfers in progress: uploads arriving, and shared files a paired
// phone downloads. One shows its percent, bar, speed and peak speed under
// "Receiving File..." (or "Sending <file> to <phone>"); several show a row
// each, which also names its file and where it comes from or goes to. A
// row stays a moment after its transfer's end.
Card {
    id: panel
    required property TransfersModel transfers
    readonly property bool several: transfers.count > 1

    ColumnLayout {
        anchors.fill: parent
        spacing: 20

        Repeater {
            model: panel.transfers

            ColumnLayout {
                id: row
                required property string fileName  // empty until known
                required property string sender
                required property double progress
                required property string progressText
                required property string speed
                required property string maxSpeed
                required property bool failed
                required property bool sending  // a shared file going to a paired phone
                readonly property string pillText: failed ? qsTr("Failed") : progressText

                Layout.fillWidth: true
                spacing: 12

                RowLayout {
                    Layout.fillWidth: true
                    spacing: 8
                    Icon { glyph: Icons.download; color: row.failed ? Theme.error : Theme.primary }
                    ColumnLayout {
                        Layout.fillWidth: true
                        spacing: 0
                        Label {
                            objectName: "transferTitle"
                            text: panel.several && row.fileName !== "" ? row.fileName
                                : row.sending ? Texts.fill(qsTr("Sending %1 to %2"), [row.fileName, row.sender])
                                : qsTr("Receiving File...")
                            font.pixelSize: 16
                            font.weight: Font.Medium
                            color: Theme.textOnSurface
                            elide: Text.ElideMiddle
                            Layout.fillWidth: true
                        }
                        Label {
                            objectName: "transferSender"
                            visible: panel.several
                            text: (row.sending ? qsTr("To %1") : qsTr("From %1")).arg(row.sender)
                            color: Theme.textOnSurfaceVariant
                            elide: Text.ElideRight
                            Layout.fillWidth: true
                        }
                    }
                    Rectangle {
                        color: row.failed ? Theme.errorContainer : Theme.primary
                        radius: height / 2
                        implicitHeight: 26
                        implicitWidth: percentLabel.implicitWidth + 20
                        Label {
                            id: percentLabel
                            objectName: "percentText"
                            anchors.centerIn: parent
                            text: row.pillText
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
                    readonly property real value: row.progress
                    readonly property real minimumValue: 0
                    readonly property real maximumValue: 100
                    Accessible.role: Accessible.ProgressBar
                    Accessible.name: (row.sending ? Texts.fill(qsTr("Sending %1 to %2, %3"), [row.fileName, row.sender, row.pillText])
                                                  : row.fileName ? Texts.fill(qsTr("Receiving %1, %2"), [row.fileName, row.pillText])
                                                                 : qsTr("Receiving file, %1").arg(row.pillText))
                    Accessible.description: qsTr("Speed: %1").arg(row.speed)
                    Layout.fillWidth: true
                    implicitHeight: 8
                    radius: 4
                    color: Theme.primaryTint
                    Rectangle {
                        objectName: "progressFill"
                        height: parent.height
                        radius: 4
                        width: parent.width * Math.max(0, Math.min(1, row.progress / 100))
                        color: Theme.primary
                    }
                }

                // Anchored rather than laid out: spread to both ends also when the row appears.
                Item {
                    Layout.fillWidth: true
                    implicitHeight: speedBadge.implicitHeight
                    TransferInfoBadge {
                        id: speedBadge
                        objectName: "speedBadge"
                        anchors.left: parent.left
                        glyph: Icons.speed
                        text: qsTr("Speed: %1").arg(row.speed)
                    }
                    TransferInfoBadge {
                        objectName: "maxBadge"
                        anchors.right: parent.right
                        visible: row.maxSpeed !== ""
                        glyph: Icons.trendingUp
                        text: qsTr("Max: %1").arg(row.maxSpeed)
                    }
                }
            }
        }
    }
}
