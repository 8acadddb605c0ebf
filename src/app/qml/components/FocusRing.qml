import QtQuick
import QtQuick.Templates as T
import Pelnor

// The ring drawn around what has keyboard focus: placed in a control (or a
// list row), it follows the control's shape a little outside its edge.
Rectangle {
    property bool shown: (parent as T.Control)?.visualFocus ?? false
    property real cornerRadius: 8

    anchors.fill: parent
    anchors.margins: -Theme.focusRingGap
    radius: cornerRadius + Theme.focusRingGap
    color: "transparent"
    border.width: Theme.focusRingWidth
    border.color: Theme.focusRing
    visible: shown
    z: 100
}
