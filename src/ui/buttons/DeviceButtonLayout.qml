import QtQuick
import QtQuick.Controls
import Veltrano

// The buttons of a set of items: a grid of tiles, or a list divided by lines.
// Nothing at all while no item is visible.
// Delegates read the layout's sizes from its grid and list by id.
// qmllint disable unqualified
Item {
    id: root

    property var devices: []
    property bool isList: false
    property string buttonHeight: "NORMAL"
    // Buttons after the items': maps {itemId, name, icon, color}; a tap emits additionalClicked.
    property var additionalButtons: []
    property string itemId // the group the run belongs to
    readonly property DeviceButtonLayoutState layoutState: layoutState

    signal additionalClicked(int index)

    objectName: "deviceButtonLayout"
    implicitHeight: layoutState.empty ? 0 : (isList ? buttonList.implicitHeight : buttonGrid.implicitHeight + 2 * buttonGrid.padding)

    DeviceButtonLayoutState {
        id: layoutState

        devices: root.devices
    }

    // TODO(tiles): the spannable grid, which creates only the tiles in view.
    Flow {
        id: buttonGrid

        readonly property real padding: 5
        readonly property int columns: layoutState.columnsFor(root.width, Theme.deviceButtonSize)
        readonly property real tileHeight: layoutState.tileHeightOf(root.width, columns, root.buttonHeight)
        readonly property real columnWidth: (width - (columns - 1) * spacing) / columns
        readonly property string buttonHeight: root.buttonHeight
        readonly property var extra: root.additionalButtons

        function spanWidth(span) {
            const n = Math.max(1, Math.min(span, columns))
            return n * columnWidth + (n - 1) * spacing
        }
        function extraClicked(index) { root.additionalClicked(index) }

        objectName: "deviceGrid"
        visible: !root.isList && !layoutState.empty
        x: padding
        y: padding
        width: root.width - 2 * padding
        spacing: 8

        Repeater {
            model: root.isList || layoutState.empty ? [] : layoutState.buttons

            DeviceButton {
                required property var modelData

                width: buttonGrid.spanWidth(modelData.span)
                height: buttonGrid.tileHeight
                itemId: modelData.itemId
                buttonHeight: buttonGrid.buttonHeight
                iconPosition: modelData.iconPosition
                showName: modelData.showName
            }
        }

        Repeater {
            model: root.isList || layoutState.empty ? [] : buttonGrid.extra

            DeviceButton {
                required property var modelData
                required property int index

                width: buttonGrid.spanWidth(1)
                height: buttonGrid.tileHeight
                itemId: modelData.itemId
                buttonHeight: buttonGrid.buttonHeight
                fixedName: modelData.name ?? null
                fixedIcon: modelData.icon ?? null
                fixedColor: modelData.color ?? null
                hasOnClick: true
                onClicked: buttonGrid.extraClicked(index)
            }
        }
    }

    Column {
        id: buttonList

        readonly property int itemCount: layoutState.buttons.length
        readonly property var lines: {
            const all = []
            for (const b of layoutState.buttons) all.push(b)
            for (const b of root.additionalButtons) all.push(b)
            return all
        }
        function extraClicked(index) { root.additionalClicked(index) }

        objectName: "deviceList"
        visible: root.isList && !layoutState.empty
        x: layoutState.desktop ? 10 : 8
        width: root.width - 2 * x

        Repeater {
            model: root.isList && !layoutState.empty ? buttonList.lines : []

            Column {
                id: line

                required property var modelData
                required property int index

                width: buttonList.width

                Rectangle {
                    visible: line.index > 0
                    width: parent.width
                    height: 1
                    color: Theme.dividerColor
                }

                DeviceButton {
                    width: parent.width
                    isList: true
                    itemId: line.modelData.itemId
                    showName: line.modelData.showName ?? true
                    fixedName: line.modelData.name ?? null
                    fixedIcon: line.modelData.icon ?? null
                    fixedColor: line.modelData.color ?? null
                    hasOnClick: line.index >= buttonList.itemCount
                    onClicked: buttonList.extraClicked(line.index - buttonList.itemCount)
                }
            }
        }
    }
}
