import QtQuick
import QtQuick.Controls
import Veltrano

// A group on a page navigator: the group tile in a scrolling list.
Rectangle {
    id: page

    property string itemId
    property string title

    objectName: "groupPage_" + itemId
    color: Theme.backgroundColor ?? "white"

    FixedScreenState { id: fixedState }
    ItemName { id: name; itemId: page.title.length > 0 ? "" : page.itemId }

    UniversalScrollbar {
        anchors.fill: parent
        ListView {
            anchors.fill: parent
            clip: true
            boundsBehavior: Flickable.DragAndOvershootBounds
            model: 1
            delegate: Loader {
                width: ListView.view.width
                source: fixedState.groupWidgetUrl
                onLoaded: item.itemId = page.itemId
                // Until the group tile exists, the group's name.
                Label {
                    objectName: "groupTitle"
                    visible: parent.status !== Loader.Ready
                    padding: 16
                    text: page.title.length > 0 ? page.title : (name.name.length > 0 ? name.name : page.itemId)
                    color: Theme.textColor ?? "black"
                    font.pixelSize: Theme.fontSize(Theme.lFontSize)
                }
            }
        }
    }
}
