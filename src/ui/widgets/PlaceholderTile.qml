import QtQuick
import Veltrano

// A tile whose kind is drawn by a later release: its name and type, framed.
Item {
    id: root

    property string itemId
    property bool fullScreen: false
    // The kind of tile this stands for.
    property string kind

    objectName: "placeholderTile"
    implicitHeight: tileState.visible ? frame.height + 2 * Theme.widgetPadding : 0
    visible: tileState.visible

    PlaceholderWidgetState {
        id: tileState

        itemId: root.itemId
        kind: root.kind
    }

    Rectangle {
        id: frame

        x: Theme.widgetPadding
        y: Theme.widgetPadding
        width: root.width - 2 * Theme.widgetPadding
        height: label.implicitHeight + 24
        radius: 3
        color: Theme.buttonPassiveInsideColor
        border.width: 1
        border.color: Theme.buttonPassiveBorderColor

        Text {
            id: label

            objectName: "placeholderText"
            anchors.centerIn: parent
            width: parent.width - 16
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.Wrap
            text: tileState.title
            color: Theme.contrastColor(frame.color, Theme.textColor)
            font.pixelSize: Theme.fontSize(Theme.buttonFontSize)
        }
    }
}
