import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Pelnor

// What a tab shows instead of an empty list; children go below the subtitle.
Item {
    id: emptyState
    default property alias content: column.data
    property alias title: titleLabel.text
    property alias subtitle: subtitleLabel.text
    property alias glyph: circle.glyph
    // Leaves the large icon out where height is short.
    property bool compact: false

    ColumnLayout {
        id: column
        anchors.centerIn: parent
        width: Math.min(parent.width - 48, 520)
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
