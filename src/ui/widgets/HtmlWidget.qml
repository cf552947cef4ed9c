import QtQuick
import Veltrano

// Stands in for the HtmlWidget tile until it is drawn.
PlaceholderTile {
    kind: "HtmlWidget"
}
