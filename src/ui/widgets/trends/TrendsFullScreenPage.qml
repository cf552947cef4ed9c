import QtQuick
import QtQuick.Controls
import Veltrano

// A trend tile's chart and buttons on a page of their own, over the whole
// window on the configuration's background. Leaving the page any way ends
// full-screen mode, and the tile shows the chart again.
Rectangle {
    id: page

    property TrendsWidgetState tileState

    objectName: "trendsFullScreenPage"
    color: Theme.backgroundColor
    focus: true

    Component.onCompleted: if (tileState) tileState.attachFullScreenPage(page)
    Component.onDestruction: if (tileState) tileState.detachFullScreenPage(page)
    StackView.onRemoved: if (tileState) tileState.detachFullScreenPage(page)

    TrendsContent {
        objectName: "trendsFullScreenContent"
        anchors.fill: parent
        anchors.margins: Theme.widgetPadding
        visible: page.tileState !== null && page.tileState.fullScreen
        tileState: page.tileState
    }
}
