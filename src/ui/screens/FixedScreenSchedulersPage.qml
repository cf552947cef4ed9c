import QtQuick
import QtQuick.Controls
import Veltrano

// The schedulers page: one scheduler at a time (its name for now).
Rectangle {
    id: page

    property string itemId

    objectName: "schedulersPage_" + itemId
    color: Theme.backgroundColor

    ItemName { id: name; itemId: page.itemId }

    Label {
        objectName: "schedulerName"
        padding: 16
        text: name.name.length > 0 ? name.name : page.itemId
        color: Theme.textColor
        font.pixelSize: Theme.fontSize(Theme.lFontSize)
    }
}
