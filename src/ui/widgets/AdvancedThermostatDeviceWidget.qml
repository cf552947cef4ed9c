import QtQuick
import Veltrano

// A thermostat: drawn by the analog tile reading its display item
// (AdvancedThermostatDeviceWidgetState); an empty box for the looks this
// app does not draw.
Item {
    id: root

    property string itemId
    readonly property AdvancedThermostatDeviceWidgetState thermostatState: thermostatState
    readonly property AnalogDeviceWidget analogTile: tile.item as AnalogDeviceWidget

    objectName: "advancedThermostatWidget"
    implicitHeight: analogTile ? analogTile.implicitHeight : 0
    visible: thermostatState.visible

    AdvancedThermostatDeviceWidgetState {
        id: thermostatState

        itemId: root.itemId
    }

    Loader {
        id: tile

        width: root.width
        active: thermostatState.visible && thermostatState.drawn
        onLoaded: thermostatState.attach((item as AnalogDeviceWidget).analogState, root)

        sourceComponent: AnalogDeviceWidget {
            readId: thermostatState.displayId
            writeId: thermostatState.writtenId
            name: thermostatState.title
            showLimits: false
            minusColor: thermostatState.minusColor
            plusColor: thermostatState.plusColor
            textSize: thermostatState.textSize
            textBold: thermostatState.bold
        }
    }
}
