import QtQuick
import Veltrano

// Across the top of the window while the host core cannot be reached: the
// link is lost and being re-established. Over the pages and their dialogs,
// under the toast; it takes no input.
Rectangle {
    id: strip

    objectName: "hostLinkStrip"
    z: 999
    visible: HostLinkStatus.down
    height: label.implicitHeight + 16
    color: "#A0000C"

    Text {
        id: label

        objectName: "hostLinkStripText"
        anchors.verticalCenter: parent.verticalCenter
        x: 16
        width: strip.width - 32
        wrapMode: Text.Wrap
        horizontalAlignment: Text.AlignHCenter
        color: "white"
        text: HostLinkStatus.text
        font.pixelSize: AppStyle.fontSize(14)
    }
}
