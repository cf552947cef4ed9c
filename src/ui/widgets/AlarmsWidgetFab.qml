import QtQuick
import QtQuick.Controls
import Veltrano

// Stands in for the alarms tile's action button until it is drawn.
RoundButton {
    property string itemId
    property bool fullScreen: true

    objectName: "alarmsWidgetFab"
    text: "!"
    enabled: false
}
