import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import Qt5Compat.GraphicalEffects
import Pelnor

// A rounded panel at the cards' elevation. The panel draws its own surface,
// so its elevation is drawn here too: a soft shadow below, as Material draws
// its level 3.
Pane {
    id: card
    property color color: Theme.surfaceContainerLow

    padding: 16
    Material.elevation: Theme.cardElevation
    background: Rectangle {
        objectName: "cardSurface"
        color: card.color
        radius: Theme.cardRadius
        border.color: Theme.cardBorder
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
