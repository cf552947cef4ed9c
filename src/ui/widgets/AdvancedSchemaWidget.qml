import QtQuick
import Veltrano

// Stands in for the AdvancedSchemaWidget tile until it is drawn.
PlaceholderTile {
    kind: "AdvancedSchemaWidget"
}
