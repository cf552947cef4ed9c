import QtQuick
import QtQuick.Controls
import Veltrano

// The column of a trend tile's buttons, 50 wide, top to bottom as the tile
// lists them; a busy export shows a spinning ring. A place keeps its button
// while what it shows changes, so a press is never cut off by a reload.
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
            model: column.tileState ? column.tileState.buttons : null

            delegate: Item {
                id: cell

                required property string name
                required property string icon
                required property string family
                required property bool progress

                width: buttons.width
                height: 36

                IconOnlyButton {
                    objectName: cell.progress ? "" : "trendButton_" + cell.name
                    anchors.fill: parent
                    visible: !cell.progress
                    iconText: cell.icon
                    iconFamily: cell.family
                    onClicked: if (column.tileState) column.tileState.press(cell.name, column)
                }

                CircularProgressButton {
                    objectName: cell.progress ? "trendButton_" + cell.name : ""
                    anchors.fill: parent
                    visible: cell.progress
                    onClicked: if (column.tileState) column.tileState.press(cell.name, column)
                }
            }
        }
    }
}
