pragma Singleton
import QtQuick

// Colours of the window. The roles are the Material 3 dark scheme (tonal
// spot) of the seed 0xFF2196F3 as the Material colour utilities compute it;
// recompute them there if the seed changes, never by hand.
QtObject {
    readonly property color seed: "#2196F3"

    readonly property color primary: "#A0CAFD"
    readonly property color textOnPrimary: "#003258"
    readonly property color primaryContainer: "#194975"
    readonly property color textOnPrimaryContainer: "#D1E4FF"
    readonly property color secondary: "#BBC7DB"
    readonly property color textOnSecondary: "#253140"
    readonly property color secondaryContainer: "#3B4858"
    readonly property color textOnSecondaryContainer: "#D7E3F7"
    readonly property color tertiary: "#D6BEE4"
    readonly property color tertiaryContainer: "#523F5F"
    readonly property color error: "#FFB4AB"
    readonly property color textOnError: "#690005"
    readonly property color errorContainer: "#93000A"
    readonly property color textOnErrorContainer: "#FFDAD6"
    readonly property color surface: "#111418"
    readonly property color textOnSurface: "#E1E2E8"
    readonly property color surfaceVariant: "#43474E"
    readonly property color textOnSurfaceVariant: "#C3C7CF"
    readonly property color surfaceContainerLowest: "#0B0E13"
    readonly property color surfaceContainerLow: "#191C20"
    readonly property color surfaceContainer: "#1D2024"
    readonly property color surfaceContainerHigh: "#272A2F"
    readonly property color surfaceContainerHighest: "#32353A"
    readonly property color outline: "#8D9199"
    readonly property color outlineVariant: "#43474E"
    readonly property color inverseSurface: "#E1E2E8"
    readonly property color inverseOnSurface: "#2E3135"
    readonly property color inversePrimary: "#36618E"

    // The application's fixed choices.
    readonly property color topBar: "#1976D2"
    readonly property color textOnTopBar: "white"
    readonly property color topBarTonalButton: Qt.rgba(1, 1, 1, 0.16)  // quieter than "Get App"
    readonly property color textOnAccent: "white"                   // text and icons on coloured buttons, pills, badges
    readonly property real missingFile: 0.45                        // opacity of a file row whose file is gone
    readonly property int thumbnailSize: 40                         // a file row's picture, as wide as its icon
    readonly property int shareTextHeight: 96                       // the text box to share from, at most (then it scrolls)
    readonly property int cardRadius: 16
    readonly property int cardElevation: 3
    readonly property int cardShadowOffset: 3                       // level 3: a soft shadow below
    readonly property int cardShadowRadius: 8
    readonly property color cardShadow: Qt.rgba(0, 0, 0, 0.45)
    readonly property color cardBorder: Qt.rgba(1, 1, 1, 0.04)
    readonly property color badgeBorder: Qt.rgba(1, 1, 1, 0.12)
    readonly property color noticeShadow: Qt.rgba(0, 0, 0, 0.1)
    readonly property color modalDim: Qt.rgba(0, 0, 0, 0.5)
    readonly property color qrBackground: "white"                   // the code's light modules and quiet zone
    readonly property color focusRing: "white"                      // keyboard focus, on the dark ground and the blue bar alike
    readonly property int focusRingWidth: 2
    readonly property int focusRingGap: 2

    // Colours that carry meaning on the screen.
    readonly property color live: "#4CAF50"                          // green: connected, running
    readonly property color lost: Qt.rgba(0xF4 / 255, 0x43 / 255, 0x36 / 255, 0.7)  // red at 70 %
    readonly property color link: "#64B5F6"                          // blue link text and icons
    readonly property color countBadge: "#64B5F6"                   // light blue, white digits
    readonly property color selectedTab: "#0D47A1"                  // dark blue pill
    readonly property color actionButton: "#1E88E5"                 // small blue buttons
    readonly property color accept: "#4CAF50"
    readonly property color reject: "#F44336"
    readonly property color neutral: "#9E9E9E"
    readonly property color successBar: "#2E7D32"                   // dark green: a bar that reports success
    readonly property color textOnSuccessBar: "white"

    // Tints: a colour above at low opacity, the ground of an icon circle or a row.
    readonly property color linkTint: Qt.rgba(link.r, link.g, link.b, 0.15)
    readonly property color linkTintFaint: Qt.rgba(link.r, link.g, link.b, 0.12)  // the large empty-list circle
    readonly property color liveTint: Qt.rgba(live.r, live.g, live.b, 0.15)
    readonly property color acceptTint: Qt.rgba(accept.r, accept.g, accept.b, 0.1)
    readonly property color neutralTint: Qt.rgba(neutral.r, neutral.g, neutral.b, 0.1)
    readonly property color primaryTint: Qt.rgba(primary.r, primary.g, primary.b, 0.1)  // the progress track
    readonly property color dropTint: Qt.rgba(link.r, link.g, link.b, 0.18)  // the window while files are dragged over it
}
