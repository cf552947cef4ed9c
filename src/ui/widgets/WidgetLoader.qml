import QtQuick
import Veltrano

// The views of one widget item, stacked: what a screen shows for a tile.
// `fab` and `screenTitle` describe the screen's action button and title
// (undefined when none); show them with WidgetView { view: loader.fab }.
Column {
    id: root

    property string itemId
    property bool fullScreen: false
    readonly property bool ready: source.ready
    readonly property var fab: source.fab
    readonly property var screenTitle: source.screenTitle

    objectName: "widgetLoader"

    WidgetSource {
        id: source

        itemId: root.itemId
        fullScreen: root.fullScreen
    }

    Repeater {
        model: source.views

        WidgetView {
            required property var modelData

            view: modelData
            width: parent ? parent.width : 0
        }
    }
}
