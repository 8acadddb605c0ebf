import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import Pelnor

// One tab: icon, label and a count badge. Selected: a dark blue pill.
// A tab too narrow for its label (a narrow window, a long word) shows the
// icon and the count alone, the label in its tooltip.
TabButton {
    id: tab
    required property int count
    required property string glyph
    required property string label
    required property string accessibleName  // the label and the count, in the language's plural form

    readonly property bool labelShown: tabIcon.width + tabLabel.implicitWidth + tabCount.implicitWidth + 2 * row.spacing
                                       <= tab.availableWidth

    implicitHeight: 52
    Accessible.name: tab.accessibleName
    ToolTip.visible: !labelShown && hovered
    ToolTip.text: tab.label
    FocusRing { anchors.margins: 2; cornerRadius: 12 }
    background: Rectangle {
        anchors.fill: parent
        anchors.margins: 4
        radius: 12
        color: tab.checked ? Theme.selectedTab : "transparent"
    }
    contentItem: row
    // Declared here, not in contentItem (a deferred property), for its ids.
    Row {
        id: row
        spacing: 8
        anchors.centerIn: parent
        Icon {
            id: tabIcon
            glyph: tab.glyph
            size: 20
            color: tab.checked ? Theme.textOnAccent : Theme.textOnSurfaceVariant
            anchors.verticalCenter: parent.verticalCenter
        }
        Label {
            id: tabLabel
            visible: tab.labelShown
            text: tab.label
            color: tab.checked ? Theme.textOnAccent : Theme.textOnSurfaceVariant
            font.weight: Font.Medium
            anchors.verticalCenter: parent.verticalCenter
        }
        CountBadge {
            id: tabCount
            count: tab.count
            anchors.verticalCenter: parent.verticalCenter
        }
    }
}
