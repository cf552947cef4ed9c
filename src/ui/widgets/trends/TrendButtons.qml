import QtQuick
import QtQuick.Controls
import Veltrano

// The column of a trend tile's buttons, 50 wide, top to bottom as the tile
// lists them; a busy export shows a spinning ring.
Flickable {
    id: column

    property TrendsWidgetState tileState

    contentHeight: buttons.implicitHeight
    clip: true
    boundsBehavior: Flickable.StopAtBounds

    Column {
        id: buttons

        width: column.width
        spacing: 4

        Repeater {
            model: column.tileState ? column.tileState.buttons : []

            delegate: Item {
                id: cell

                required property var modelData

                width: buttons.width
                height: 36

                IconOnlyButton {
                    objectName: cell.modelData.progress ? "" : "trendButton_" + cell.modelData.name
                    anchors.fill: parent
                    visible: !cell.modelData.progress
                    iconText: cell.modelData.icon
                    iconFamily: cell.modelData.family
                    onClicked: if (column.tileState) column.tileState.press(cell.modelData.name, column)
                }

                CircularProgressButton {
                    objectName: cell.modelData.progress ? "trendButton_" + cell.modelData.name : ""
                    anchors.fill: parent
                    visible: cell.modelData.progress
                    onClicked: if (column.tileState) column.tileState.press(cell.modelData.name, column)
                }
            }
        }
    }
}
