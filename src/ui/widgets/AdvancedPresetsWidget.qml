import QtQuick
import Veltrano

// The house's presets as a grid of text buttons, an active one filled with its
// colour; a tap activates one (after a question when the house asks for it).
Item {
    id: root

    property string itemId
    readonly property AdvancedPresetsWidgetState presetsState: presetsState

    objectName: "advancedPresetsWidget"
    implicitHeight: presetsState.visible ? presetsState.gridHeight(width, grid.columns, presetsState.presets.count) : 0
    visible: presetsState.visible

    AdvancedPresetsWidgetState {
        id: presetsState

        itemId: root.itemId
    }

    Grid {
        id: grid

        readonly property real cellWidth: presetsState.cellWidth(root.width, columns)

        objectName: "presetsGrid"
        x: 5
        y: 5
        columns: presetsState.columnsFor(root.width, Theme.deviceButtonSize)
        spacing: 8

        // Buttons are made again only for presets that come or go.
        Repeater {
            model: presetsState.presets

            TextOnlyFlatButton {
                required property string presetName
                required property bool presetFilled
                required property color presetColor
                required property int index

                objectName: "presetButton"
                width: grid.cellWidth
                height: grid.cellWidth / 3
                text: presetName
                color: presetFilled ? presetColor : ButtonLook.fill
                onClicked: presetsState.activate(index, root)
            }
        }
    }
}
