import QtQuick
import Veltrano

// Stands in for the AlarmsWidget tile until it is drawn.
PlaceholderTile {
    kind: "AlarmsWidget"
}
