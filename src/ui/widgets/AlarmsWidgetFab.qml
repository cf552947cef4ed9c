import QtQuick
import QtQuick.Controls
import Veltrano

// The floating button that acknowledges the alarms of a full-screen alarm
// list: 56 by 56, only while the item is shown, reset is allowed and the
// theme puts the acknowledgement here.
Item {
    id: root

    property string itemId
    property bool fullScreen: true
    readonly property AlarmsWidgetFabState fabState: fabState

    objectName: "alarmsWidgetFab"
    implicitWidth: fabState.shown ? 56 : 0
    implicitHeight: fabState.shown ? 56 : 0
    visible: fabState.shown

    AlarmsWidgetFabState {
        id: fabState

        itemId: root.itemId
    }

    RoundButton {
        id: button

        objectName: "alarmsResetFab"
        width: 56
        height: 56
        padding: 0
        topInset: 0
        bottomInset: 0
        leftInset: 0
        rightInset: 0
        onClicked: fabState.press(root)

        contentItem: Text {
            text: fabState.iconText
            color: Theme.actionBarActiveColor
            font.family: Icons.materialFamily
            font.pixelSize: 24
            horizontalAlignment: Text.AlignHCenter
            verticalAlignment: Text.AlignVCenter
        }

        background: Rectangle {
            radius: 28
            color: Theme.actionBarActiveItemColor
            border.width: button.down ? 2 : 0
            border.color: Theme.makeTransparent(Theme.actionBarActiveColor)
        }
    }
}
