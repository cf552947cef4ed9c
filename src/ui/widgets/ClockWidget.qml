import QtQuick
import Veltrano

// The controller's date over its time, as last read. A double tap or a long
// press sets the time (or says why not).
Item {
    id: root

    property string itemId
    readonly property ClockWidgetState clockState: clockState

    objectName: "clockWidget"
    implicitHeight: clockState.visible ? column.implicitHeight + 2 * Theme.widgetPadding : 0
    visible: clockState.visible

    ClockWidgetState {
        id: clockState

        itemId: root.itemId
    }

    Column {
        id: column

        x: Theme.widgetPadding
        y: Theme.widgetPadding
        width: root.width - 2 * Theme.widgetPadding

        Text {
            objectName: "clockDate"
            width: column.width
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.Wrap
            text: clockState.dateText
            color: Theme.textColor
            font.pixelSize: Theme.fontSize(Theme.defaultFontSize)
        }

        Text {
            objectName: "clockTime"
            width: column.width
            horizontalAlignment: Text.AlignHCenter
            text: clockState.timeText
            color: Theme.textColor
            font.pixelSize: Theme.fontSize(Theme.xlFontSize)
        }
    }

    TapHandler {
        onDoubleTapped: clockState.hold(root)
        onLongPressed: clockState.hold(root)
    }
}
