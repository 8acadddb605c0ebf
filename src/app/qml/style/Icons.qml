pragma Singleton
import QtQuick

// Code points of the Material Icons font used by the window.
QtObject {
    readonly property string android: "\ue859"
    readonly property string link: "\ue157"
    readonly property string linkOff: "\ue16f"
    readonly property string check: "\ue5ca"
    readonly property string cloudOff: "\ue2c1"
    readonly property string download: "\ue2c4"
    readonly property string speed: "\ue9e4"
    readonly property string trendingUp: "\ue8e5"
    readonly property string devices: "\ue1b1"
    readonly property string message: "\ue0c9"
    readonly property string chatBubble: "\ue0ca"
    readonly property string folder: "\ue2c7"
    readonly property string folderOpen: "\ue2c8"
    readonly property string wifi: "\ue63e"
    readonly property string cleaning: "\uf0ff"
    readonly property string copy: "\ue14d"
    readonly property string openInNew: "\ue89e"
    readonly property string file: "\ue24d"
    readonly property string share: "\ue80d"
    readonly property string deleteIcon: "\ue872"
    readonly property string selectAll: "\ue162"
    readonly property string clearAll: "\ue0b8"
    readonly property string acceptCircle: "\ue86c"
    readonly property string rejectCircle: "\ue5c9"
    readonly property string expandMore: "\ue5cf"
    readonly property string expandLess: "\ue5ce"
    readonly property string qrCode: "\ue00a"
}
