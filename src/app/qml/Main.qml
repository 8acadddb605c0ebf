pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Pelnor

// The window: top bar, server status, the uploads in progress and the four
// tabs, with dialogs and overlays above them. Files dropped anywhere on it
// are shared with the paired phones (the Shared tab shows).
ApplicationWindow {
    id: window
    required property ScreenState state
    required property ScreenRequests requests
    required property ScreenActions actions
    required property Settings settings
    // Set by the application: whether this build carries a real companion app.
    property bool companionAppIncluded: false

    width: 960
    height: 720
    minimumWidth: 480
    minimumHeight: 480
    visible: true
    title: Application.displayName
    color: Theme.surface

    Material.theme: Material.Dark
    Material.primary: Theme.primary
    Material.accent: Theme.primary
    Material.background: Theme.surface
    Material.foreground: Theme.textOnSurface

    // Files can go behind the window's back: look again when it comes forward.
    onActiveChanged: {
        if (active) {
            window.state.files.recheckMissing()
            window.actions.recheckShared()
        }
    }

    // The notice and its timer go with the window.
    onClosing: notice.remove()

    header: TopBar {
        isConnected: window.state.isConnected
        appIncluded: window.companionAppIncluded
        onGetAppClicked: {
            if (window.companionAppIncluded) {
                window.actions.openApkFolder()
            } else {
                sendDialog.withoutApp = true
                sendDialog.open()
            }
        }
        onSendFromPhoneClicked: {
            sendDialog.withoutApp = false
            sendDialog.open()
        }
        onSettingsClicked: settingsDialog.open()
    }

    ColumnLayout {
        anchors.fill: parent
        anchors.margins: 16
        spacing: 12

        StatusPanel {
            objectName: "statusPanel"
            Layout.fillWidth: true
            isServerRunning: window.state.isServerRunning
        }

        TransferPanel {
            objectName: "transferPanel"
            Layout.fillWidth: true
            visible: transfers.count > 0
            transfers: window.state.transfers
        }

        Card {
            Layout.fillWidth: true
            Layout.fillHeight: true
            padding: 0
            color: Theme.surfaceContainerLow

            ColumnLayout {
                anchors.fill: parent
                spacing: 0

                TabBar {
                    id: tabs
                    objectName: "tabBar"
                    Layout.fillWidth: true
                    Layout.margins: 8
                    background: Rectangle { color: Theme.surfaceContainer; radius: 14 }
                    // Only the selected tab's pill marks it: the style's
                    // accent underline (the list's highlight) is left out.
                    contentItem: ListView {
                        objectName: "tabList"
                        model: tabs.contentModel
                        currentIndex: tabs.currentIndex
                        spacing: tabs.spacing
                        orientation: ListView.Horizontal
                        boundsBehavior: Flickable.StopAtBounds
                        interactive: false
                    }
                    TabHeader {
                        objectName: "devicesTab"
                        count: window.state.devices.count
                        glyph: Icons.devices
                        label: qsTr("Devices")
                        //: A tab's name for screen readers: its label and how many rows it lists
                        accessibleName: qsTr("Devices, %n", "", count)
                    }
                    TabHeader {
                        objectName: "messagesTab"
                        count: window.state.messages.count
                        glyph: Icons.message
                        label: qsTr("Messages")
                        //: A tab's name for screen readers: its label and how many rows it lists
                        accessibleName: qsTr("Messages, %n", "", count)
                    }
                    TabHeader {
                        objectName: "filesTab"
                        count: window.state.files.count
                        glyph: Icons.folder
                        label: qsTr("Files")
                        //: A tab's name for screen readers: its label and how many rows it lists
                        accessibleName: qsTr("Files, %n", "", count)
                    }
                    TabHeader {
                        objectName: "sharedTab"
                        count: window.state.shared.count
                        glyph: Icons.share
                        label: qsTr("Shared")
                        //: A tab's name for screen readers: its label and how many rows it lists
                        accessibleName: qsTr("Shared, %n", "", count)
                    }
                }

                StackLayout {
                    Layout.fillWidth: true
                    Layout.fillHeight: true
                    currentIndex: tabs.currentIndex

                    DevicesView {
                        objectName: "devicesView"
                        devices: window.state.devices
                        pairedPhones: window.state.pairedPhones
                        acceptedSenders: window.state.acceptedSenders
                        onForgetConfirmed: keyHash => window.actions.forgetPhone(keyHash)
                        onRenameConfirmed: (keyHash, name) => window.actions.renamePhone(keyHash, name)
                        onRemoveSenderConfirmed: address => window.actions.forgetSender(address)
                    }
                    MessagesView {
                        id: messagesView
                        objectName: "messagesView"
                        messages: window.state.messages
                        onCopyRequested: row => window.actions.copyMessage(row)
                        onOpenRequested: text => window.actions.openLink(text)
                        onClearConfirmed: window.actions.clearMessages()
                    }
                    FilesView {
                        id: filesView
                        objectName: "filesView"
                        files: window.state.files
                        onOpenRequested: path => window.actions.openFile(path)
                        onShareRequested: path => window.actions.shareFile(path)
                        onDeleteConfirmed: (name, path) => window.actions.deleteFile(name, path)
                        onRemoveRequested: name => window.actions.removeFromList(name)
                        // Files can go behind the window's back: look again when the list shows.
                        onVisibleChanged: if (visible) window.state.files.recheckMissing()
                        onClearConfirmed: window.actions.clearFiles()
                    }
                    SharedView {
                        id: sharedView
                        objectName: "sharedView"
                        shared: window.state.shared
                        onChooseFilesRequested: window.actions.chooseFilesToShare()
                        onShareTextRequested: text => window.actions.shareText(text)
                        onRemoveRequested: itemId => window.actions.unshare(itemId)
                        onRemoveAllConfirmed: window.actions.unshareAll()
                        onVisibleChanged: if (visible) window.actions.recheckShared()
                    }
                }
            }
        }
    }

    SettingsDialog {
        id: settingsDialog
        objectName: "settingsDialog"
        settings: window.settings
    }
    Connections {
        target: window.requests
        function onSettingsRequested() { settingsDialog.open() }
        function onSendDialogRequested() {
            sendDialog.withoutApp = false
            sendDialog.open()
        }
    }
    Shortcut {
        sequence: "Ctrl+,"
        onActivated: settingsDialog.open()
    }
    // Ctrl+W: as the window's close button (into the tray where there is one).
    Shortcut {
        sequence: "Ctrl+W"
        onActivated: window.close()
    }
    // The tabs by number: Devices, Messages, Files, Shared; the keys then go
    // to the tab's list.
    Shortcut { sequence: "Ctrl+1"; onActivated: tabs.currentIndex = 0 }
    Shortcut {
        sequence: "Ctrl+2"
        onActivated: {
            tabs.currentIndex = 1
            messagesView.focusList()
        }
    }
    Shortcut {
        sequence: "Ctrl+3"
        onActivated: {
            tabs.currentIndex = 2
            filesView.focusList()
        }
    }
    Shortcut {
        sequence: "Ctrl+4"
        onActivated: {
            tabs.currentIndex = 3
            sharedView.focusList()
        }
    }

    // Files dragged over the window: it lights up; dropped, they are shared
    // and the Shared tab shows them.
    DropArea {
        id: drop
        objectName: "shareDropArea"
        parent: window.contentItem
        anchors.fill: parent
        keys: ["text/uri-list"]
        onDropped: event => {
            if (!event.hasUrls)
                return
            tabs.currentIndex = 3
            window.actions.shareUrls(event.urls)
            event.accept(Qt.CopyAction)
        }
        Rectangle {
            anchors.fill: parent
            visible: drop.containsDrag
            color: Theme.dropTint
            border.color: Theme.link
            border.width: 2
            radius: Theme.cardRadius
            Label {
                anchors.centerIn: parent
                text: qsTr("Drop to share with your paired phones")
                color: Theme.textOnSurface
                font.pixelSize: 20
                font.bold: true
            }
        }
    }

    SendDialog {
        id: sendDialog
        objectName: "sendDialog"
        parent: Overlay.overlay
    }

    PreparingDialog {
        id: preparing
        objectName: "preparingDialog"
        parent: Overlay.overlay
    }

    Connections {
        target: window.actions
        function onPreparingAppChanged() {
            if (window.actions.preparingApp)
                preparing.open()
            else
                preparing.close()
        }
    }

    Component {
        id: offerDialog
        OfferDialog {
            id: offer
            parent: Overlay.overlay
            onAnswered: (offerId, acceptedFiles) => window.requests.offers.answer(offerId, acceptedFiles)
            onClosed: {
                window.requests.offers.release(offerId)
                destroy()
            }
            onNothingSelected: messageBar.show(qsTr("Please select at least one file"), false)

            Connections {
                target: window.requests.offers
                function onWithdrawn(id) {
                    if (id === offer.offerId)
                        offer.withdraw()
                }
            }
        }
    }

    Component {
        id: questionDialog
        SenderQuestionDialog {
            id: question
            parent: Overlay.overlay
            onAnswered: (questionId, answer) => window.requests.answerQuestion(questionId, answer)
            onClosed: destroy()

            Connections {
                target: window.requests
                function onQuestionWithdrawn(id) {
                    if (id === question.questionId)
                        question.close()
                }
            }
        }
    }

    Connections {
        target: window.requests
        function onNoticeRequested() { notice.show() }
        function onMessageBarRequested(text, success) { messageBar.show(text, success) }
        function onSenderAsked(id, address, headline, firstLine) {
            questionDialog.createObject(window.contentItem, {
                                            objectName: "senderQuestion" + id, visible: true, questionId: id,
                                            address: address, headline: headline, firstLine: firstLine })
        }
    }

    Connections {
        target: window.requests.offers
        function onOffered(id, androidName, files) {
            offerDialog.createObject(window.contentItem, {
                                         objectName: "offerDialog" + id, visible: true,
                                         offerId: id, androidName: androidName, files: files })
        }
    }

    MessageBar {
        id: messageBar
        objectName: "messageBar"
        parent: Overlay.overlay
    }

    Notice {
        id: notice
        objectName: "notice"
        parent: Overlay.overlay
    }
}
