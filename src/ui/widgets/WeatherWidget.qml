import QtQuick
import Veltrano

// Stands in for the WeatherWidget tile until it is drawn.
PlaceholderTile {
    kind: "WeatherWidget"
}
