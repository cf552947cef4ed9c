import QtQuick
import Veltrano

// Stands in for the PdfWidget tile until it is drawn.
PlaceholderTile {
    kind: "PdfWidget"
}
