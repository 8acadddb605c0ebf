pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Pelnor

// The files received, the kept history first. A row expands on click to its
// details and actions; a file gone from its path is dimmed and can only leave
// the list. Keys in the list: the arrows move between rows, Enter expands or
// folds a row, Delete asks to delete its file (or takes a missing one off).
Item {
    id: view
    required property FilesModel files
    signal openRequested(string path)
    signal shareRequested(string path)
    signal deleteConfirmed(string name, string path)
    signal removeRequested(string name)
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
            objectName: "filesHeader"
            visible: view.files.count > 0
            Layout.fillWidth: true
            title: qsTr("Files")
            onClearClicked: clearDialog.open()
        }

        EmptyState {
            Layout.fillWidth: true
            Layout.fillHeight: true
            visible: view.files.count === 0
            title: qsTr("No files received")
            subtitle: qsTr("Files from connected devices will appear here")
            glyph: Icons.folderOpen
        }

        ListView {
            id: list
            objectName: "filesList"
            Layout.fillWidth: true
            Layout.fillHeight: true
            visible: view.files.count > 0
            model: view.files
            spacing: 8
            clip: true
            boundsBehavior: Flickable.StopAtBounds
            ScrollBar.vertical: ScrollBar {}
            activeFocusOnTab: true
            Accessible.role: Accessible.List
            Accessible.name: qsTr("Files")
            Keys.onPressed: event => {
                const row = list.currentItem
                if (!row)
                    return
                if (event.key === Qt.Key_Return || event.key === Qt.Key_Enter) {
                    row.expanded = !row.expanded
                    event.accepted = true
                } else if (event.key === Qt.Key_Delete) {
                    if (row.missing)
                        view.removeRequested(row.name)
                    else
                        deleteDialog.ask(row.name, row.path)
                    event.accepted = true
                }
            }

            delegate: Card {
                id: row
                required property string name
                required property string path
                required property string size
                required property string speed
                required property string maxSpeed
                required property bool missing
                required property string thumbnail
                property bool expanded: false
                objectName: "fileRow"
                width: ListView.view.width
                padding: 12
                contentHeight: content.implicitHeight
                Accessible.role: Accessible.ListItem
                Accessible.name: row.name

                FocusRing {
                    parent: row
                    // On the row that has the keys, not while one of its buttons has them.
                    shown: row.ListView.isCurrentItem
                           && (row.Window.activeFocusItem === row || row.Window.activeFocusItem === row.ListView.view)
                    cornerRadius: Theme.cardRadius
                }

                ColumnLayout {
                    id: content
                    anchors.left: parent.left
                    anchors.right: parent.right
                    spacing: 8

                    Item {
                        Layout.fillWidth: true
                        implicitHeight: Math.max(summary.implicitHeight, expandButton.implicitHeight)
                        RowLayout {
                            id: summary
                            anchors.left: parent.left
                            anchors.right: expandButton.left
                            spacing: 12
                            opacity: row.missing ? Theme.missingFile : 1
                            // The picture of what arrived when there is one, else the icon.
                            Item {
                                implicitWidth: Theme.thumbnailSize
                                implicitHeight: Theme.thumbnailSize
                                Image {
                                    id: thumbnail
                                    objectName: "fileThumbnail"
                                    anchors.fill: parent
                                    source: row.missing ? "" : row.thumbnail
                                    sourceSize.width: Theme.thumbnailSize * 2
                                    sourceSize.height: Theme.thumbnailSize * 2
                                    fillMode: Image.PreserveAspectCrop
                                    asynchronous: true
                                    visible: status === Image.Ready
                                }
                                IconCircle {
                                    objectName: "fileIcon"
                                    anchors.fill: parent
                                    visible: thumbnail.status !== Image.Ready
                                    color: Theme.linkTint
                                    glyph: Icons.file
                                    iconColor: Theme.link
                                }
                            }
                            ColumnLayout {
                                Layout.fillWidth: true
                                spacing: 2
                                Label {
                                    objectName: "fileName"
                                    text: row.name
                                    textFormat: Text.PlainText
                                    font.weight: Font.Medium
                                    color: Theme.textOnSurface
                                    wrapMode: Text.Wrap
                                    Layout.fillWidth: true
                                }
                                Label {
                                    objectName: "fileSize"
                                    text: qsTr("Size: %1").arg(row.size)
                                    color: Theme.textOnSurfaceVariant
                                    font.pixelSize: 13
                                }
                                Label {
                                    objectName: "fileMissing"
                                    visible: row.missing
                                    text: qsTr("Missing: moved or deleted outside Pelnor")
                                    color: Theme.error
                                    font.pixelSize: 13
                                }
                            }
                        }
                        MouseArea {
                            objectName: "expandArea"
                            anchors.fill: parent
                            onClicked: row.expanded = !row.expanded
                        }
                        ToolButton {
                            id: expandButton
                            objectName: "expandButton"
                            anchors.right: parent.right
                            anchors.verticalCenter: parent.verticalCenter
                            contentItem: Icon {
                                glyph: row.expanded ? Icons.expandLess : Icons.expandMore
                                color: Theme.textOnSurfaceVariant
                            }
                            Accessible.name: (row.expanded ? qsTr("Hide details of %1") : qsTr("Show details of %1")).arg(row.name)
                            onClicked: row.expanded = !row.expanded
                            FocusRing { cornerRadius: width / 2 }
                        }
                    }

                    ColumnLayout {
                        objectName: "details"
                        visible: row.expanded
                        Layout.fillWidth: true
                        Layout.leftMargin: 52
                        spacing: 4
                        InfoRow { Layout.fillWidth: true; label: qsTr("Path"); value: row.path }
                        InfoRow { Layout.fillWidth: true; label: qsTr("Transfer Speed"); value: row.speed }
                        InfoRow { Layout.fillWidth: true; label: qsTr("Max Speed"); value: row.maxSpeed }
                        RowLayout {
                            Layout.fillWidth: true
                            Layout.topMargin: 8
                            Item { Layout.fillWidth: true }
                            ActionButton {
                                objectName: "openButton"
                                glyph: Icons.folderOpen
                                text: qsTr("Open")
                                enabled: !row.missing
                                onClicked: view.openRequested(row.path)
                            }
                            Item { Layout.fillWidth: true }
                            ActionButton {
                                objectName: "shareButton"
                                glyph: Icons.share
                                text: qsTr("Share")
                                enabled: !row.missing
                                onClicked: view.shareRequested(row.path)
                            }
                            Item { Layout.fillWidth: true }
                            ActionButton {
                                objectName: "deleteButton"
                                glyph: Icons.deleteIcon
                                text: qsTr("Delete")
                                visible: !row.missing
                                onClicked: deleteDialog.ask(row.name, row.path)
                            }
                            ActionButton {
                                objectName: "removeButton"
                                glyph: Icons.clearAll
                                text: qsTr("Remove from list")
                                visible: row.missing
                                onClicked: view.removeRequested(row.name)
                            }
                            Item { Layout.fillWidth: true }
                        }
                    }
                }
            }
        }
    }

    // Acts on the name and path captured when it opened.
    ConfirmDialog {
        id: deleteDialog
        objectName: "deleteFileDialog"
        property string name
        property string path
        function ask(name, path) {
            deleteDialog.name = name
            deleteDialog.path = path
            open()
        }
        parent: Overlay.overlay
        title: qsTr("Delete File")
        text: qsTr("Are you sure you want to delete %1?").arg(name)
        confirmText: qsTr("Delete")
        onConfirmed: {
            view.deleteConfirmed(name, path)
            close()
        }
    }

    ConfirmDialog {
        id: clearDialog
        objectName: "clearFilesDialog"
        parent: Overlay.overlay
        title: qsTr("Clear Files List")
        text: qsTr("Are you sure you want to clear the files list? This will only remove files from the list, not delete them from your device.")
        confirmText: qsTr("Clear")
        onConfirmed: {
            view.clearConfirmed()
            close()
        }
    }
}
