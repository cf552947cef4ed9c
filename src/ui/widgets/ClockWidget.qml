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

    // A mouse area rather than a tap handler: inside the page's flickable the
    // handler never saw the second tap or the hold.
    MouseArea {
        anchors.fill: parent
        onDoubleClicked: clockState.hold(root)
        onPressAndHold: clockState.hold(root)
    }
}
