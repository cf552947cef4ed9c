import QtQuick
import Veltrano

// Stands in for the AdvancedThermostatDeviceWidget tile until it is drawn.
PlaceholderTile {
    kind: "AdvancedThermostatDeviceWidget"
}
