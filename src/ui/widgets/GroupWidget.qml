import QtQuick
import Veltrano

// The tile of a group: its entries stacked, or a horizontal group's nested
// groups side by side by weight; narrowed and centred by the group's padding.
Item {
    id: root

    property string itemId
    readonly property GroupWidgetState groupState: groupState

    objectName: "groupWidget"
    implicitHeight: groupState.visible ? box.height : 0
    visible: groupState.visible

    GroupWidgetState {
        id: groupState

        itemId: root.itemId
    }

    Rectangle {
        id: box

        objectName: "groupBox"
        width: root.width * groupState.widthFactor
        x: (root.width - width) / 2
        height: groupState.inRow ? rowColumn.implicitHeight : column.implicitHeight
        color: groupState.backgroundColor ?? "transparent"

        Column {
            id: column

            width: parent.width
            visible: !groupState.inRow

            Repeater {
                model: groupState.inRow ? [] : groupState.views

                WidgetView {
                    required property var tile

                    view: tile
                    width: parent ? parent.width : 0
                }
            }
        }

        Column {
            id: rowColumn

            width: parent.width
            visible: groupState.inRow

            Repeater {
                model: groupState.inRow && groupState.headerAboveRow ? groupState.headerViews : []

                WidgetView {
                    required property var tile

                    view: tile
                    width: parent ? parent.width : 0
                }
            }

            Row {
                objectName: "groupRow"

                Repeater {
                    model: groupState.inRow ? groupState.views : []

                    WidgetView {
                        required property var tile
                        required property real fraction

                        view: tile
                        width: fraction > 0 ? rowColumn.width * fraction : 0.01
                    }
                }
            }
        }
    }
}
