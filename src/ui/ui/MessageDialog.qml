import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import Veltrano

// A message with an optional title and one button that closes it
// (Messages.showMessageDialog). A long message scrolls.
Dialog {
    Material.elevation: Theme.elevation(24) // none under the software renderer
    id: dialog

    property string message
    property string closeText

    objectName: "messageDialog"
    modal: true
    Overlay.modal: ModalDim {}
    anchors.centerIn: parent
    width: Math.min(implicitWidth, Math.max(0, (parent ? parent.width : 400) - 80))
    height: Math.min(implicitHeight, Math.max(0, (parent ? parent.height : 600) - 80))

    // A plain surface: the style's elevation effect is not drawn by every renderer.
    background: Rectangle {
        color: dialog.Material.dialogColor
        radius: 2
    }

    UniversalScrollbar {
        anchors.fill: parent
        implicitWidth: Math.min(messageText.implicitWidth, 560)
        implicitHeight: messageText.implicitHeight

        Flickable {
            anchors.fill: parent
            contentWidth: width
            contentHeight: messageText.height
            clip: true
            boundsBehavior: Flickable.StopAtBounds

            Label {
                id: messageText

                objectName: "messageText"
                width: parent.width
                wrapMode: Text.Wrap
                text: dialog.message
                font.pixelSize: AppStyle.fontSize(16)
            }
        }
    }

    footer: DialogButtonBox {
        alignment: Qt.AlignRight

        DialogButton {
            objectName: "closeButton"
            text: dialog.closeText
            onClicked: dialog.close()
        }
    }
}
