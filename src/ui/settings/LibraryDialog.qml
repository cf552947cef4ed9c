import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import Veltrano

// A library's copyright and licence text, scrolling.
Dialog {
    id: dialog

    property string text

    objectName: "libraryDialog"
    modal: true
    Overlay.modal: ModalDim {}
    anchors.centerIn: parent
    width: Math.max(0, Math.min(640, (parent ? parent.width : 400) - 40))
    height: Math.max(0, (parent ? parent.height : 600) - 80)
    Material.elevation: Theme.elevation(24)
    background: Rectangle { color: dialog.Material.dialogColor; radius: 2 }

    contentItem: UniversalScrollbar {
        Flickable {
            objectName: "licenceText"
            anchors.fill: parent
            clip: true
            contentWidth: width
            contentHeight: body.implicitHeight
            boundsBehavior: Flickable.StopAtBounds
            Label {
                id: body
                width: parent.width
                wrapMode: Text.Wrap
                text: dialog.text
                textFormat: Text.PlainText
                font.pixelSize: Theme.fontSize(Theme.sFontSize)
            }
        }
    }

    footer: DialogButtonBox {
        DialogButton {
            objectName: "okButton"
            text: AppStyle.tsu("OK")
            onClicked: dialog.close()
        }
    }
}
