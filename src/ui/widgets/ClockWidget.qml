import QtQuick
import Veltrano

// Stands in for the ClockWidget tile until it is drawn.
PlaceholderTile {
    kind: "ClockWidget"
}
