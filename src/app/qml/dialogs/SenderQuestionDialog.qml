import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import Pelnor

// A phone that is not paired wants to send: the headline ("<address> wants
// to send a text", worded by ScreenState), with a text's first line below. Not dismissible: an answer closes
// it, or the core when the question ran out of time or its sender left.
Dialog {
    id: dialog
    required property int questionId
    required property string address
    required property string headline
    required property string firstLine
    signal answered(int questionId, int answer)   // 0 decline, 1 accept, 2 always accept from the address

    function finish(answer) {
        close()
        answered(questionId, answer)
    }

    modal: true
    focus: true
    Overlay.modal: ModalDim {}
    closePolicy: Popup.NoAutoClose
    anchors.centerIn: Overlay.overlay
    width: Math.min(560, (parent ? parent.width : 560) - 48)
    background: Rectangle { color: Theme.surfaceContainerHigh; radius: 28 }

    header: Label {
        objectName: "questionTitle"
        text: dialog.headline
        textFormat: Text.PlainText
        font.bold: true
        font.pixelSize: 20
        color: Theme.textOnSurface
        wrapMode: Text.Wrap
        padding: 24
        bottomPadding: 8
    }

    contentItem: Label {
        objectName: "questionFirstLine"
        visible: dialog.firstLine.length > 0
        text: dialog.firstLine
        textFormat: Text.PlainText
        wrapMode: Text.WrapAnywhere
        maximumLineCount: 4
        elide: Text.ElideRight
        color: Theme.textOnSurfaceVariant
    }

    footer: DialogButtonBox {
        background: null
        Button {
            objectName: "declineButton"
            text: qsTr("Decline")
            flat: true
            font.capitalization: Font.MixedCase
            onClicked: dialog.finish(0)
            FocusRing {}
        }
        Button {
            objectName: "alwaysAcceptButton"
            text: qsTr("Always accept from %1").arg(dialog.address)
            flat: true
            font.capitalization: Font.MixedCase
            onClicked: dialog.finish(2)
            FocusRing {}
        }
        Button {
            objectName: "acceptButton"
            text: qsTr("Accept")
            highlighted: true
            font.capitalization: Font.MixedCase
            Material.accent: Theme.primary
            Material.foreground: Theme.textOnPrimary
            Material.elevation: 2
            onClicked: dialog.finish(1)
            FocusRing {}
        }
    }
}
