import QtQuick
import QtQuick.Controls
import Veltrano

// The buttons of a set of items: a grid of tiles, or a list divided by lines.
// Nothing at all while no item is visible.
Item {
    id: root

    property var devices: []
    property bool isList: false
    property string buttonHeight: "NORMAL"
    // Buttons after the items': maps {itemId, name, icon, color}; a tap emits additionalClicked.
    property var additionalButtons: []
    property string itemId // the group the run belongs to (unused by the layout)

    readonly property DeviceButtonLayoutState layoutState: layoutState
    readonly property int columns: DeviceButtonLayoutState.columns(width, Theme.deviceButtonSize)
    readonly property real tileHeight: DeviceButtonLayoutState.tileHeightFor(width, columns, buttonHeight)
    readonly property real gridPadding: 5
    readonly property real spacing: 8
    readonly property real columnWidth: (width - 2 * gridPadding - (columns - 1) * spacing) / columns

    signal additionalClicked(int index)

    objectName: "deviceButtonLayout"
    implicitHeight: layoutState.empty ? 0 : (isList ? list.implicitHeight : grid.implicitHeight + 2 * gridPadding)

    DeviceButtonLayoutState {
        id: layoutState

        devices: root.devices
    }

    // TODO(tiles): the spannable grid, which creates only the tiles in view.
    Flow {
        id: grid

        objectName: "deviceGrid"
        visible: !root.isList && !layoutState.empty
        x: root.gridPadding
        y: root.gridPadding
        width: root.width - 2 * root.gridPadding
        spacing: root.spacing

        Repeater {
            model: root.isList || layoutState.empty ? [] : layoutState.buttons

            DeviceButton {
                width: Math.min(modelData.span, root.columns) * root.columnWidth
                       + (Math.min(modelData.span, root.columns) - 1) * root.spacing
                height: root.tileHeight
                itemId: modelData.itemId
                buttonHeight: root.buttonHeight
                iconPosition: modelData.iconPosition
                showName: modelData.showName
            }
        }

        Repeater {
            model: root.isList || layoutState.empty ? [] : root.additionalButtons

            DeviceButton {
                width: root.columnWidth
                height: root.tileHeight
                itemId: modelData.itemId
                buttonHeight: root.buttonHeight
                fixedName: modelData.name ?? null
                fixedIcon: modelData.icon ?? null
                fixedColor: modelData.color ?? null
                hasOnClick: true
                onClicked: root.additionalClicked(index)
            }
        }
    }

    Column {
        id: list

        objectName: "deviceList"
        visible: root.isList && !layoutState.empty
        x: layoutState.desktop ? 10 : 8
        width: root.width - 2 * x

        Repeater {
            model: root.isList && !layoutState.empty ? layoutState.buttons.concat(root.additionalButtons) : []

            Column {
                width: list.width

                Rectangle {
                    visible: index > 0
                    width: parent.width
                    height: 1
                    color: Theme.dividerColor
                }

                DeviceButton {
                    width: parent.width
                    isList: true
                    itemId: modelData.itemId
                    showName: modelData.showName ?? true
                    fixedName: modelData.name ?? null
                    fixedIcon: modelData.icon ?? null
                    fixedColor: modelData.color ?? null
                    hasOnClick: index >= layoutState.buttons.length
                    onClicked: root.additionalClicked(index - layoutState.buttons.length)
                }
            }
        }
    }
}
