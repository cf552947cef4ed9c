import QtQuick
import Veltrano

// Stands in for the scheduler tile until it is drawn.
PlaceholderTile {
    kind: "SchedulerWidget"
}
