import QtQuick
import Pelnor

// The dim behind a modal dialog. Qt 6.4's default is light in the dark theme.
Rectangle {
    color: Theme.modalDim
}
