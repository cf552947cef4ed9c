import QtQuick
import Veltrano

// The trend tile: the chart of the chosen trends beside its button column,
// 450 high on a desktop and 350 elsewhere (a FIT_TO_SCREEN tile takes the
// screen's height). While the chart is shown full screen the tile is an
// empty box of the same size.
Item {
    id: root

    property string itemId
    readonly property TrendsWidgetState trendsState: trendsState

    objectName: "trendsWidget"
    implicitHeight: sized.implicitHeight

    TrendsWidgetState {
        id: trendsState

        itemId: root.itemId
    }

    SizedWidget {
        id: sized

        width: root.width
        height: implicitHeight
        size: trendsState.widgetSize

        Item {
            implicitHeight: trendsState.tileHeight

            TrendsContent {
                objectName: "trendsTileContent"
                anchors.fill: parent
                anchors.margins: Theme.widgetPadding
                visible: !trendsState.fullScreen
                tileState: trendsState
            }
        }
    }
}
