import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import Veltrano

// A modal progress dialog: a spinning ring, 20 pixels of space and a message.
// A tap outside does not close it; whoever opened it closes it.
Dialog {
    id: dialog

    property string message

    objectName: "progressDialog"
    modal: true
    Overlay.modal: ModalDim {}
    closePolicy: Popup.NoAutoClose
    Material.elevation: Theme.elevation(24)
    anchors.centerIn: parent

    contentItem: Row {
        spacing: 20

        ProgressRing {
            objectName: "progressRing"
            width: 48
            height: 48
            strokeWidth: 4
            color: Theme.light ? "black" : "white"
        }

        Label {
            objectName: "progressMessage"
            anchors.verticalCenter: parent.verticalCenter
            width: Math.min(implicitWidth, Math.max(0, (dialog.parent ? dialog.parent.width : 400) - 48 - 20 - 112))
            wrapMode: Text.Wrap
            text: dialog.message
            font.pixelSize: Theme.fontSize(Theme.mFontSize)
        }
    }
}
