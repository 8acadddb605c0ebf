pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Pelnor

// A phone offers files: the user accepts some or rejects all. Not
// dismissible: only a confirmed "Reject All" or "Accept Selected" closes it.
// Keys: Enter is "Accept Selected", Ctrl+A selects every file, Space ticks
// the focused one.
Dialog {
    id: dialog
    required property int offerId
    required property string androidName
    required property OfferFilesModel files  // in offer order; holds the selection
    signal answered(int offerId, var acceptedFiles)
    signal nothingSelected()

    function setAll(selected) { files.setAllChecked(selected) }
    function acceptedFiles() { return files.checkedNames() }
    function finish(accepted) {
        close()
        answered(offerId, accepted)
    }
    // The phone went away: everything of this offer closes, nothing is answered.
    function withdraw() {
        rejectDialog.close()
        acceptDialog.close()
        close()
    }

    modal: true
    focus: true
    Overlay.modal: ModalDim {}
    closePolicy: Popup.NoAutoClose
    anchors.centerIn: Overlay.overlay
    width: Math.min(560, (parent ? parent.width : 560) - 48)
    background: Rectangle { color: Theme.surfaceContainerHigh; radius: 28 }

    header: Label {
        objectName: "offerTitle"
        text: qsTr("Android: %1 needs to send files").arg(dialog.androidName)
        textFormat: Text.PlainText
        font.bold: true
        font.pixelSize: 20
        color: Theme.textOnSurface
        wrapMode: Text.Wrap
        padding: 24
        bottomPadding: 8
    }

    contentItem: ColumnLayout {
        spacing: 12
        ListView {
            objectName: "offerList"
            Layout.fillWidth: true
            Layout.fillHeight: true
            Layout.preferredHeight: Math.min(contentHeight, 380)
            Layout.minimumHeight: Math.min(contentHeight, 80)
            model: dialog.files
            spacing: 6
            clip: true
            boundsBehavior: Flickable.StopAtBounds
            ScrollBar.vertical: ScrollBar {}

            delegate: OfferRow {
                objectName: "offerRow" + index
                width: ListView.view.width
                onSelectionAsked: wanted => dialog.files.setChecked(index, wanted)
            }
        }

        RowLayout {
            Layout.fillWidth: true
            Item { Layout.fillWidth: true }
            Button {
                objectName: "selectAllButton"
                flat: true
                text: qsTr("Select All")
                contentItem: Row {
                    spacing: 6
                    Icon { glyph: Icons.selectAll; size: 18; color: Theme.primary; anchors.verticalCenter: parent.verticalCenter }
                    Label { text: qsTr("Select All"); color: Theme.primary; anchors.verticalCenter: parent.verticalCenter }
                }
                onClicked: dialog.setAll(true)
                FocusRing {}
            }
            Item { Layout.fillWidth: true }
            Button {
                objectName: "clearAllButton"
                flat: true
                text: qsTr("Clear All")
                contentItem: Row {
                    spacing: 6
                    Icon { glyph: Icons.clearAll; size: 18; color: Theme.primary; anchors.verticalCenter: parent.verticalCenter }
                    Label { text: qsTr("Clear All"); color: Theme.primary; anchors.verticalCenter: parent.verticalCenter }
                }
                onClicked: dialog.setAll(false)
                FocusRing {}
            }
            Item { Layout.fillWidth: true }
        }
    }

    footer: DialogButtonBox {
        background: null
        Button {
            objectName: "rejectAllButton"
            text: qsTr("Reject All")
            flat: true
            font.capitalization: Font.MixedCase
            onClicked: rejectDialog.open()
            FocusRing {}
        }
        Button {
            objectName: "acceptSelectedButton"
            text: qsTr("Accept Selected")
            highlighted: true
            font.capitalization: Font.MixedCase
            Material.accent: Theme.primary
            Material.foreground: Theme.textOnPrimary
            Material.elevation: 2
            onClicked: dialog.acceptSelected()
            FocusRing {}
        }
    }

    function acceptSelected() {
        const accepted = acceptedFiles()
        if (accepted.length === 0) {
            nothingSelected()
            return
        }
        acceptDialog.accepted = accepted
        acceptDialog.open()
    }
    // Only while no confirmation is open over the dialog.
    readonly property bool answersKeys: opened && !rejectDialog.visible && !acceptDialog.visible
    Shortcut {
        sequences: ["Return", "Enter"]
        enabled: dialog.answersKeys
        onActivated: dialog.acceptSelected()
    }
    Shortcut {
        sequence: "Ctrl+A"
        enabled: dialog.answersKeys
        onActivated: dialog.setAll(true)
    }

    ConfirmDialog {
        id: rejectDialog
        objectName: "confirmRejectionDialog"
        parent: Overlay.overlay
        title: qsTr("Confirm Rejection")
        text: qsTr("Are you sure you want to reject all files?")
        confirmText: qsTr("Reject All")
        onConfirmed: {
            close()
            dialog.finish([])
        }
    }

    ConfirmDialog {
        id: acceptDialog
        objectName: "confirmSelectionDialog"
        property var accepted: []    // as collected when "Accept Selected" was clicked
        parent: Overlay.overlay
        title: qsTr("Confirm Selection")
        text: qsTr("Are you sure you want to accept %n selected files?", "", accepted.length)
        confirmText: qsTr("Accept")
        onConfirmed: {
            close()
            dialog.finish(accepted)
        }
    }
}
