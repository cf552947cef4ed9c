import QtQuick
import Veltrano

// Stands in for the NavigationWidget tile until it is drawn.
PlaceholderTile {
    kind: "NavigationWidget"
}
