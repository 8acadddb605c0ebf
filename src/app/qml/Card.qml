import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material

// A rounded panel: the cards' default look (elevation 3, radius 16).
Pane {
    id: card
    property color color: Theme.surfaceContainerLow

    padding: 16
    Material.elevation: Theme.cardElevation
    background: Rectangle {
        color: card.color
        radius: Theme.cardRadius
        border.color: Qt.rgba(1, 1, 1, 0.04)
    }
}
