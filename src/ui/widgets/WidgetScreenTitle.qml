import QtQuick
import Veltrano

// The title of a screen that shows a tile full screen.
Item {
    property string itemId
    property string text

    implicitWidth: title.implicitWidth + 20
    implicitHeight: title.implicitHeight

    Text {
        id: title

        objectName: "widgetScreenTitle"
        x: 20
        anchors.verticalCenter: parent.verticalCenter
        text: parent.text
        font.pixelSize: Theme.fontSize(Theme.screenTitleFontSize)
        font.bold: true
        color: Theme.actionBarPassiveItemColor
    }
}
