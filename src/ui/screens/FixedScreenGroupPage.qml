import QtQuick
import QtQuick.Controls
import Veltrano

// A group on a page navigator: the group tile in a scrolling list.
Rectangle {
    id: page

    property string itemId

    objectName: "groupPage_" + itemId
    color: Theme.backgroundColor

    UniversalScrollbar {
        anchors.fill: parent
        ListView {
            anchors.fill: parent
            clip: true
            boundsBehavior: Flickable.DragAndOvershootBounds
            model: 1
            delegate: GroupWidget {
                width: ListView.view.width
                itemId: page.itemId
            }
        }
    }
}
