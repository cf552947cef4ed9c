import QtQuick
import Veltrano

// The favourites tile: the favourite devices' buttons, then the button that
// opens the favourites tree.
// Delegates and inner components read this view by id.
// qmllint disable unqualified
Item {
    id: root

    property string itemId
    readonly property FavoritesWidgetState favoritesState: favoritesState

    objectName: "favoritesWidget"
    implicitHeight: favoritesState.visible ? column.implicitHeight : 0
    visible: favoritesState.visible

    FavoritesWidgetState {
        id: favoritesState

        itemId: root.itemId
    }

    Column {
        id: column

        width: root.width

    // Rebuilt when the list changes: a layout follows one set of items.
    Repeater {
        model: [favoritesState.favorites]

        DeviceButtonLayout {
            required property var modelData

            width: root.width
            devices: modelData
            additionalButtons: favoritesState.selectButtons
            onAdditionalClicked: favoritesState.openDialog(root)
        }
    }
    }
}
