import QtQuick
import Veltrano

// Stands in for the ImageWidget tile until it is drawn.
PlaceholderTile {
    kind: "ImageWidget"
}
