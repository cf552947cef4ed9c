import QtQuick
import Veltrano

// Web links as a grid of device buttons; a tap opens the link.
Item {
    id: root

    property string itemId
    readonly property LinksWidgetState linksState: linksState

    objectName: "linksWidget"
    implicitHeight: linksState.visible && linksState.links.length > 0 ? grid.height + 2 * 5 : 0
    visible: linksState.visible

    LinksWidgetState {
        id: linksState

        itemId: root.itemId
    }

    Grid {
        id: grid

        readonly property real cell: linksState.cellSize(root.width, columns)

        objectName: "linksGrid"
        x: 5
        y: 5
        columns: linksState.columnsFor(root.width, Theme.deviceButtonSize)
        spacing: 8

        // Made again only when the list itself changes.
        Repeater {
            model: linksState.links

            DeviceButton {
                required property var modelData
                required property int index

                objectName: "linkButton"
                width: grid.cell
                height: grid.cell
                itemId: root.itemId
                fixedName: modelData.name
                fixedIcon: modelData.icon
                fixedColor: modelData.color
                hasOnClick: true
                onClicked: linksState.open(index)
            }
        }
    }
}
