import QtQuick
import Veltrano

// Stands in for the TrendsWidget tile until it is drawn.
PlaceholderTile {
    kind: "TrendsWidget"
}
