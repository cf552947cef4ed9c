import QtQuick
import Veltrano

// What a debug build shows for a tile it cannot draw: "WIDGET ..." in red.
Item {
    property string itemId
    property string text

    implicitHeight: label.implicitHeight + 2 * Theme.widgetPadding

    Text {
        id: label

        objectName: "debugPlaceholder"
        anchors.centerIn: parent
        width: parent.width
        horizontalAlignment: Text.AlignHCenter
        wrapMode: Text.Wrap
        text: parent.text
        color: "#F44336"
        font.pixelSize: Theme.fontSize(Theme.defaultFontSize)
    }
}
