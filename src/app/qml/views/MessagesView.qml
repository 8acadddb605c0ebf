pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Pelnor

// The received texts, oldest first. Link rows open on click; every row can be
// copied (whole, also where the row shows a long text cut). Keys in the list: the arrows move between rows, Enter opens a link
// row, Ctrl+C copies the row.
Item {
    id: view
    required property MessagesModel messages
    signal copyRequested(int row)
    signal openRequested(string text)
    signal clearConfirmed()

    function focusList() {
        if (list.visible)
            list.forceActiveFocus(Qt.ShortcutFocusReason)
    }

    ColumnLayout {
        anchors.fill: parent
        anchors.margins: 12
        spacing: 8

        ListHeader {
            objectName: "messagesHeader"
            visible: view.messages.count > 0
            Layout.fillWidth: true
            title: qsTr("Messages")
            onClearClicked: clearDialog.open()
        }

        EmptyState {
            Layout.fillWidth: true
            Layout.fillHeight: true
            visible: view.messages.count === 0
            title: qsTr("No messages received")
            subtitle: qsTr("Messages from connected devices will appear here")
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
            activeFocusOnTab: true
            Accessible.role: Accessible.List
            Accessible.name: qsTr("Messages")
            Keys.onPressed: event => {
                const row = list.currentItem
                if (!row)
                    return
                if (event.matches(StandardKey.Copy)) {
                    view.copyRequested(row.index)
                    event.accepted = true
                } else if ((event.key === Qt.Key_Return || event.key === Qt.Key_Enter) && row.isLink) {
                    view.openRequested(row.text)
                    event.accepted = true
                }
            }

            delegate: Card {
                id: row
                required property int index
                required property string text
                required property bool isLink  // the look only: a click opens what linkToOpen allows
                objectName: "messageRow"
                width: ListView.view.width
                padding: 12
                contentHeight: content.implicitHeight
                Accessible.role: Accessible.ListItem
                Accessible.name: row.text

                FocusRing {
                    parent: row
                    // On the row that has the keys, not while one of its buttons has them.
                    shown: row.ListView.isCurrentItem
                           && (row.Window.activeFocusItem === row || row.Window.activeFocusItem === row.ListView.view)
                    cornerRadius: Theme.cardRadius
                }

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
                            text: qsTr("Tap to open link")
                            color: Theme.textOnSurfaceVariant
                            font.pixelSize: 12
                        }
                    }
                    ToolButton {
                        objectName: "copyButton"
                        Layout.alignment: Qt.AlignVCenter
                        contentItem: Icon { glyph: Icons.copy; size: 20; color: Theme.textOnSurfaceVariant }
                        ToolTip.visible: hovered
                        ToolTip.text: qsTr("Copy message")
                        Accessible.name: ToolTip.text
                        onClicked: view.copyRequested(row.index)
                        FocusRing { cornerRadius: width / 2 }
                    }
                    ToolButton {
                        objectName: "openButton"
                        visible: row.isLink
                        Layout.alignment: Qt.AlignVCenter
                        contentItem: Icon { glyph: Icons.openInNew; size: 20; color: Theme.link }
                        ToolTip.visible: hovered
                        ToolTip.text: qsTr("Open link")
                        Accessible.name: ToolTip.text
                        onClicked: view.openRequested(row.text)
                        FocusRing { cornerRadius: width / 2 }
                    }
                }
            }
        }
    }

    ConfirmDialog {
        id: clearDialog
        objectName: "clearMessagesDialog"
        parent: Overlay.overlay
        title: qsTr("Clear Messages")
        text: qsTr("Are you sure you want to clear all messages?")
        confirmText: qsTr("Clear")
        onConfirmed: {
            view.clearConfirmed()
            close()
        }
    }
}
