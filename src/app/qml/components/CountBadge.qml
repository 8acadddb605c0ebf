import QtQuick
import QtQuick.Controls
import Pelnor

// A count in a light blue pill, white digits.
Rectangle {
    id: badge
    property int count

    color: Theme.countBadge
    radius: height / 2
    implicitHeight: 20
    implicitWidth: Math.max(20, countLabel.implicitWidth + 12)
    Label {
        id: countLabel
        objectName: "count"
        anchors.centerIn: parent
        text: badge.count.toString()
        color: Theme.textOnAccent
        font.bold: true
        font.pixelSize: 12
    }
}
