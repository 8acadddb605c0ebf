pragma Singleton
import QtQuick

// Fills a translated text's %1, %2, … at once, as QString::arg(a, b) does.
// QML's String.arg takes one value, and a chain of them would fill a "%2"
// that the first value brings (a file named "50%2.pdf") with the second.
QtObject {
    function fill(text: string, values: list<string>): string {
        return text.replace(/%(\d+)/g, (marker, n) => n >= 1 && n <= values.length ? values[n - 1] : marker)
    }
}
