import QtQuick
import Veltrano

// Stands in for the AnalogDeviceWidget tile until it is drawn.
PlaceholderTile {
    kind: "AnalogDeviceWidget"
}
