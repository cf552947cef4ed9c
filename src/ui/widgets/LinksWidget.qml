import QtQuick
import Veltrano

// Stands in for the LinksWidget tile until it is drawn.
PlaceholderTile {
    kind: "LinksWidget"
}
