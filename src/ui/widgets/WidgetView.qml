import QtQuick
import Veltrano

// One view of a screen's column as the tile factory describes it: a map with
// the view's file (relative to this folder, without ".qml"), the item id,
// the full-screen flag and the text of placeholders and titles.
Loader {
    id: root

    property var view: ({})

    objectName: "widgetView"
    asynchronous: false

    Component.onCompleted: {
        const props = { itemId: view.itemId ?? "" }
        if (view.view === "AlarmsWidget" || view.view === "AlarmsWidgetFab") props.fullScreen = view.fullScreen === true
        if (view.text !== undefined && view.text !== "") props.text = view.text
        if (view.devices !== undefined) {
            props.devices = view.devices
            props.buttonHeight = view.buttonHeight ?? "NORMAL"
            props.isList = view.isList === true
        }
        setSource(Qt.resolvedUrl(view.view + ".qml"), props)
    }
}
