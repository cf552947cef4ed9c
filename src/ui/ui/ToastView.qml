import QtQuick
import Veltrano

// The window's toast, over everything: a rounded box centred across the
// window, 50 pixels from the bottom (or the top). It takes no input, so what
// lies beneath stays usable. Fill the window with it.
Item {
    id: view

    z: 1000

    Rectangle {
        id: box

        objectName: "toast"
        visible: Toast.shown
        color: Toast.background
        radius: Toast.radius
        anchors.horizontalCenter: parent.horizontalCenter
        y: Toast.atTop ? 50 : view.height - height - 50
        // Margin 20 left and right; padding 16 left and right, 10 above and below.
        width: Math.min(message.implicitWidth + 32, Math.max(0, view.width - 40))
        height: message.implicitHeight + 20

        Behavior on color {
            ColorAnimation {
                duration: 200
            }
        }

        Text {
            id: message

            objectName: "toastText"
            anchors.centerIn: parent
            width: Math.min(implicitWidth, Math.max(0, box.width - 32))
            wrapMode: Text.Wrap
            horizontalAlignment: Text.AlignHCenter
            color: Toast.foreground
            text: Toast.text
            font.pixelSize: AppStyle.fontSize(15)
        }
    }
}
