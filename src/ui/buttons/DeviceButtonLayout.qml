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
    implicitHeight: layoutState.empty ? 0 : (isList ? buttonList.implicitHeight : buttonGrid.implicitHeight)

    DeviceButtonLayoutState {
        id: layoutState

        devices: root.devices
    }

    // Only the tiles in or near view exist; the rest are made while scrolling.
    SpannableGridView {
        id: buttonGrid

        readonly property int columns: Math.max(1, layoutState.columnsFor(root.width, Theme.deviceButtonSize))
        readonly property string buttonHeight: root.buttonHeight
        readonly property int deviceCount: layoutState.buttons.length
        // The items' buttons, then the additional ones.
        readonly property var tiles: {
            const all = []
            for (const b of layoutState.buttons) all.push(b)
            for (const b of root.additionalButtons) all.push(b)
            return all
        }
        function extraClicked(index) { root.additionalClicked(index) }

        objectName: "deviceGrid"
        visible: !root.isList && !layoutState.empty
        width: root.width
        padding: 5
        crossAxisSpans: columns
        mainAxisSpacing: 8
        crossAxisSpacing: 8
        tileExtent: layoutState.tileHeightOf(root.width, columns, root.buttonHeight)
        model: root.isList || layoutState.empty ? [] : tiles
        itemCount: model.length
        spans: tiles.map(t => Math.max(1, Math.min(t.span ?? 1, columns)))

        delegate: DeviceButton {
            required property var modelData
            required property int index
            readonly property bool additional: index >= buttonGrid.deviceCount

            itemId: modelData.itemId
            buttonHeight: buttonGrid.buttonHeight
            iconPosition: modelData.iconPosition ?? "TOP"
            showName: modelData.showName ?? true
            fixedName: additional ? (modelData.name ?? null) : null
            fixedIcon: additional ? (modelData.icon ?? null) : null
            fixedColor: additional ? (modelData.color ?? null) : null
            hasOnClick: additional
            onClicked: if (additional) buttonGrid.extraClicked(index - buttonGrid.deviceCount)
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
