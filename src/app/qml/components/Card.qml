import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import Qt5Compat.GraphicalEffects
import Pelnor

// A rounded panel: the cards' default look (elevation 3, radius 16). The
// panel draws its own surface, so its elevation is drawn here too: the soft
// key and ambient shadow of Material's level 3.
Pane {
    id: card
    property color color: Theme.surfaceContainerLow

    padding: 16
    Material.elevation: Theme.cardElevation
    background: Rectangle {
        objectName: "cardSurface"
        color: card.color
        radius: Theme.cardRadius
        border.color: Qt.rgba(1, 1, 1, 0.04)
        layer.enabled: card.Material.elevation > 0
        layer.effect: DropShadow {
            transparentBorder: true
            verticalOffset: Theme.cardShadowOffset
            radius: Theme.cardShadowRadius
            samples: 2 * Theme.cardShadowRadius + 1
            color: Theme.cardShadow
        }
    }
}
