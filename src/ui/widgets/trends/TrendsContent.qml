import QtQuick
import QtQuick.Layouts
import Veltrano

// The chart of a trend tile with its button column on the right; the tile and
// its full-screen page both show one, drawing the tile's one chart state.
Item {
    id: content

    property TrendsWidgetState tileState

    RowLayout {
        anchors.fill: parent
        spacing: 4

        TrendChart {
            objectName: "trendChart"
            Layout.fillWidth: true
            Layout.fillHeight: true
            state: content.tileState ? content.tileState.chartState : null
        }

        TrendButtons {
            Layout.preferredWidth: 50
            Layout.fillHeight: true
            tileState: content.tileState
        }
    }
}
