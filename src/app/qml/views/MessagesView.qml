pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Pelnor

// The received texts, oldest first. Link rows open on click; every row can be copied.
Item {
    id: view
    required property var messages
    signal copyRequested(string text)
    signal openRequested(string text)
    signal clearConfirmed()

    ColumnLayout {
        anchors.fill: parent
        anchors.margins: 12
        spacing: 8

        ListHeader {
            objectName: "messagesHeader"
            visible: view.messages.count > 0
            Layout.fillWidth: true
            title: "Messages"
            onClearClicked: clearDialog.open()
        }

        EmptyState {
            Layout.fillWidth: true
            Layout.fillHeight: true
            visible: view.messages.count === 0
            title: "No messages received"
            subtitle: "Messages from connected devices will appear here"
            glyph: Icons.message
        }

        ListView {
            id: list
            objectName: "messagesList"
            Layout.fillWidth: true
            Layout.fillHeight: true
            visible: view.messages.count > 0
            model: view.messages
            spacing: 8
            clip: true
            boundsBehavior: Flickable.StopAtBounds
            ScrollBar.vertical: ScrollBar {}

            delegate: Card {
                id: row
                required property string text
                required property bool isLink  // the look only: a click opens what linkToOpen allows
                objectName: "messageRow"
                width: ListView.view.width
                padding: 12
                contentHeight: content.implicitHeight

                MouseArea {
                    objectName: "rowArea"
                    anchors.fill: parent
                    enabled: row.isLink
                    cursorShape: row.isLink ? Qt.PointingHandCursor : Qt.ArrowCursor
                    onClicked: view.openRequested(row.text)
                }

                RowLayout {
                    id: content
                    anchors.fill: parent
                    spacing: 12
                    IconCircle {
                        Layout.alignment: Qt.AlignTop
                        color: row.isLink ? Theme.linkTint : Theme.primaryContainer
                        glyph: row.isLink ? Icons.link : Icons.message
                        iconColor: row.isLink ? Theme.link : Theme.primary
                    }
                    ColumnLayout {
                        Layout.fillWidth: true
                        spacing: 2
                        Label {
                            objectName: "messageText"
                            text: row.text
                            textFormat: Text.PlainText
                            wrapMode: Text.Wrap
                            color: row.isLink ? Theme.link : Theme.textOnSurface
                            font.underline: row.isLink
                            Layout.fillWidth: true
                        }
                        Label {
                            visible: row.isLink
                            text: "Tap to open link"
                            color: Theme.textOnSurfaceVariant
                            font.pixelSize: 12
                        }
                    }
                    ToolButton {
                        objectName: "copyButton"
                        Layout.alignment: Qt.AlignVCenter
                        contentItem: Icon { glyph: Icons.copy; size: 20; color: Theme.textOnSurfaceVariant }
                        ToolTip.visible: hovered
                        ToolTip.text: "Copy message"
                        Accessible.name: ToolTip.text
                        onClicked: view.copyRequested(row.text)
                    }
                    ToolButton {
                        objectName: "openButton"
                        visible: row.isLink
                        Layout.alignment: Qt.AlignVCenter
                        contentItem: Icon { glyph: Icons.openInNew; size: 20; color: Theme.link }
                        ToolTip.visible: hovered
                        ToolTip.text: "Open link"
                        Accessible.name: ToolTip.text
                        onClicked: view.openRequested(row.text)
                    }
                }
            }
        }
    }

    ConfirmDialog {
        id: clearDialog
        objectName: "clearMessagesDialog"
        parent: Overlay.overlay
        title: "Clear Messages"
        text: "Are you sure you want to clear all messages?"
        confirmText: "Clear"
        onConfirmed: {
            view.clearConfirmed()
            close()
        }
    }
}
