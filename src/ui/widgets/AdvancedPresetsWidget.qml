import QtQuick
import Veltrano

// Stands in for the AdvancedPresetsWidget tile until it is drawn.
PlaceholderTile {
    kind: "AdvancedPresetsWidget"
}
