import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Pelnor

// What a tab shows instead of an empty list; children go below the subtitle.
// Centred where it fits; where the tab is shorter (uploads in progress take
// the height) it scrolls within the tab, never over the tab bar.
Item {
    id: emptyState
    default property alias content: column.data
    property alias title: titleLabel.text
    property alias subtitle: subtitleLabel.text
    property alias glyph: circle.glyph
    // Leaves the large icon out where height is short.
    property bool compact: false

    Flickable {
        anchors.fill: parent
        clip: true
        contentWidth: width
        contentHeight: Math.max(height, column.implicitHeight + 2 * 12)
        interactive: contentHeight > height
        boundsBehavior: Flickable.StopAtBounds
        ScrollBar.vertical: ScrollBar {}

        ColumnLayout {
            id: column
            x: (emptyState.width - width) / 2
            y: (parent.height - implicitHeight) / 2
            width: Math.min(emptyState.width - 48, 520)
            spacing: 12

            IconCircle {
                id: circle
                visible: !emptyState.compact
                Layout.alignment: Qt.AlignHCenter
                implicitWidth: 96
                implicitHeight: 96
                color: Theme.linkTintFaint
                iconColor: Theme.link
                iconSize: 48
            }
            Label {
                id: titleLabel
                objectName: "emptyTitle"
                Layout.alignment: Qt.AlignHCenter
                font.pixelSize: 20
                font.bold: true
                color: Theme.textOnSurface
            }
            Label {
                id: subtitleLabel
                objectName: "emptySubtitle"
                Layout.fillWidth: true
                horizontalAlignment: Text.AlignHCenter
                wrapMode: Text.Wrap
                color: Theme.textOnSurfaceVariant
            }
        }
    }
}
