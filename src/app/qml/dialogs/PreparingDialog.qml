import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Pelnor

// Shown while the companion app is copied; closes only when the copy ends.
Dialog {
    modal: true
    Overlay.modal: ModalDim {}
    closePolicy: Popup.NoAutoClose
    anchors.centerIn: Overlay.overlay
    title: qsTr("Preparing App Download")
    Material.background: Theme.surfaceContainerHigh
    background: Rectangle { color: Theme.surfaceContainerHigh; radius: 28 }

    ColumnLayout {
        spacing: 16
        BusyIndicator {
            running: true
            Layout.alignment: Qt.AlignHCenter
        }
        Label {
            text: qsTr("Extracting APK file, please wait...")
            color: Theme.textOnSurfaceVariant
            Layout.alignment: Qt.AlignHCenter
        }
    }
}
