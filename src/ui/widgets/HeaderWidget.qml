import QtQuick
import Veltrano

// Stands in for the HeaderWidget tile until it is drawn.
PlaceholderTile {
    kind: "HeaderWidget"
}
