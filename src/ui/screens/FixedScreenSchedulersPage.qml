import QtQuick
import Veltrano

// The schedulers page: one scheduler at a time over the whole page; its
// toolbar switches to another one in place.
Rectangle {
    id: page

    property string itemId

    objectName: "schedulersPage_" + itemId
    color: Theme.backgroundColor

    SchedulerWidget {
        anchors.fill: parent
        itemId: page.itemId
        inSchedulersScreen: true
    }
}
