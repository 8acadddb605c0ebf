pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Pelnor

// What is shared with the paired phones: files (chosen here, or dropped onto
// the window) shared in place, and texts pasted or typed here. Each row says
// what it is, its size, how often phones fetched it and, for a file that
// changed or went since, that it is no longer served; Remove stops sharing
// it, Remove All (after asking) every item. Keys in the list: the arrows move
// between rows, Delete removes the row's item. In the text box Enter shares
// it (Shift+Enter starts a new line); Tab moves on.
Item {
    id: view
    required property SharedItemsModel shared
    signal chooseFilesRequested()
    signal shareTextRequested(string text)
    signal removeRequested(string itemId)
    signal removeAllConfirmed()

    function focusList() {
        if (list.visible)
            list.forceActiveFocus(Qt.ShortcutFocusReason)
        else
            textBox.forceActiveFocus(Qt.ShortcutFocusReason)
    }

    function shareTyped() {
        if (textBox.text.trim() === "")
            return
        view.shareTextRequested(textBox.text)
        textBox.clear()
    }

    ColumnLayout {
        anchors.fill: parent
        anchors.margins: 12
        spacing: 8

        Card {
            objectName: "shareBar"
            Layout.fillWidth: true
            padding: 12
            color: Theme.surfaceContainer
            contentHeight: bar.implicitHeight

            RowLayout {
                id: bar
                anchors.left: parent.left
                anchors.right: parent.right
                spacing: 12

                ActionButton {
                    objectName: "shareFilesButton"
                    Layout.alignment: Qt.AlignTop
                    glyph: Icons.attachFile
                    text: qsTr("Share Files…")
                    onClicked: view.chooseFilesRequested()
                }
                ScrollView {
                    Layout.fillWidth: true
                    Layout.preferredHeight: Math.min(textBox.implicitHeight, Theme.shareTextHeight)
                    TextArea {
                        id: textBox
                        objectName: "shareTextField"
                        placeholderText: qsTr("Paste or type a text to share")
                        wrapMode: TextEdit.Wrap
                        textFormat: TextEdit.PlainText
                        Accessible.name: qsTr("Text to share")
                        // Tab moves on, as in a one-line field; Enter shares.
                        Keys.onTabPressed: event => nextItemInFocusChain(true).forceActiveFocus(Qt.TabFocusReason)
                        Keys.onBacktabPressed: event => nextItemInFocusChain(false).forceActiveFocus(Qt.BacktabFocusReason)
                        Keys.onReturnPressed: event => {
                            if (event.modifiers & Qt.ShiftModifier)
                                event.accepted = false
                            else
                                view.shareTyped()
                        }
                        Keys.onEnterPressed: view.shareTyped()
                    }
                }
                ActionButton {
                    objectName: "shareTextButton"
                    Layout.alignment: Qt.AlignTop
                    glyph: Icons.send
                    text: qsTr("Share Text")
                    enabled: textBox.text.trim() !== ""
                    onClicked: view.shareTyped()
                }
            }
        }

        ListHeader {
            objectName: "sharedHeader"
            visible: view.shared.count > 0
            Layout.fillWidth: true
            title: qsTr("Shared with phones")
            actionText: qsTr("Remove All")
            onClearClicked: removeAllDialog.open()
        }

        EmptyState {
            Layout.fillWidth: true
            Layout.fillHeight: true
            visible: view.shared.count === 0
            title: qsTr("Nothing shared")
            subtitle: qsTr("Files and texts you share here can be fetched by your paired phones from their send page.")
            glyph: Icons.share
            compact: height < 320

            Label {
                objectName: "dropHint"
                Layout.fillWidth: true
                horizontalAlignment: Text.AlignHCenter
                wrapMode: Text.Wrap
                text: qsTr("Drop files onto the window to share them.")
                color: Theme.textOnSurfaceVariant
                font.pixelSize: 13
            }
        }

        ListView {
            id: list
            objectName: "sharedList"
            Layout.fillWidth: true
            Layout.fillHeight: true
            visible: view.shared.count > 0
            model: view.shared
            spacing: 8
            clip: true
            boundsBehavior: Flickable.StopAtBounds
            ScrollBar.vertical: ScrollBar {}
            activeFocusOnTab: true
            Accessible.role: Accessible.List
            Accessible.name: qsTr("Shared with phones")
            Keys.onDeletePressed: event => {
                if (list.currentItem)
                    view.removeRequested(list.currentItem.itemId)
            }

            delegate: Card {
                id: row
                required property string itemId
                required property string kind
                required property string name
                required property string size
                required property string fetches
                required property string state
                objectName: "sharedRow"
                width: ListView.view.width
                padding: 12
                contentHeight: content.implicitHeight
                Accessible.role: Accessible.ListItem
                Accessible.name: row.name + ", " + row.size + ", " + row.fetches + (row.state ? ", " + row.state : "")

                FocusRing {
                    parent: row
                    // On the row that has the keys, not while its button has them.
                    shown: row.ListView.isCurrentItem
                           && (row.Window.activeFocusItem === row || row.Window.activeFocusItem === row.ListView.view)
                    cornerRadius: Theme.cardRadius
                }

                RowLayout {
                    id: content
                    anchors.left: parent.left
                    anchors.right: parent.right
                    spacing: 12

                    IconCircle {
                        objectName: "sharedIcon"
                        opacity: row.state ? Theme.missingFile : 1
                        color: row.kind === "text" ? Theme.primaryContainer : Theme.linkTint
                        glyph: row.kind === "text" ? Icons.notes : Icons.file
                        iconColor: row.kind === "text" ? Theme.primary : Theme.link
                    }
                    ColumnLayout {
                        Layout.fillWidth: true
                        spacing: 2
                        Label {
                            objectName: "sharedName"
                            text: row.name
                            textFormat: Text.PlainText
                            font.weight: Font.Medium
                            color: Theme.textOnSurface
                            opacity: row.state ? Theme.missingFile : 1
                            elide: Text.ElideMiddle
                            Layout.fillWidth: true
                        }
                        Label {
                            objectName: "sharedDetails"
                            text: row.size + " · " + row.fetches
                            color: Theme.textOnSurfaceVariant
                            font.pixelSize: 13
                        }
                        Label {
                            objectName: "sharedState"
                            visible: row.state !== ""
                            text: row.state
                            color: Theme.error
                            font.pixelSize: 13
                        }
                    }
                    ActionButton {
                        objectName: "unshareButton"
                        glyph: Icons.close
                        text: qsTr("Remove")
                        Accessible.name: qsTr("Remove %1").arg(row.name)
                        onClicked: view.removeRequested(row.itemId)
                    }
                }
            }
        }
    }

    ConfirmDialog {
        id: removeAllDialog
        objectName: "unshareAllDialog"
        parent: Overlay.overlay
        title: qsTr("Remove All Shared Items")
        text: qsTr("Stop sharing every file and text? Phones can no longer fetch them; nothing is deleted.")
        confirmText: qsTr("Remove All")
        onConfirmed: {
            view.removeAllConfirmed()
            close()
        }
    }
}
