import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import Veltrano

// A title, a message and a row of buttons; the state learns which was pressed.
Dialog {
    id: dialog

    property AlertDialogState state

    objectName: "alertDialog"
    modal: true
    Overlay.modal: ModalDim {}
    anchors.centerIn: parent
    width: Math.min(400, Math.max(0, (parent ? parent.width : 400) - 40))
    title: state ? state.title : ""
    Material.elevation: Theme.elevation(24)
    background: Rectangle { color: dialog.Material.dialogColor; radius: 2 }

    Connections {
        target: dialog.state
        function onDone() { dialog.close() }
    }

    Label {
        objectName: "alertMessage"
        width: parent ? parent.width : 280
        visible: text.length > 0
        wrapMode: Text.Wrap
        text: dialog.state ? dialog.state.message : ""
        font.pixelSize: Theme.fontSize(Theme.mFontSize)
    }

    footer: DialogButtonBox {
        Repeater {
            model: dialog.state ? dialog.state.buttons : []
            delegate: DialogButton {
                required property string modelData
                required property int index
                objectName: "alertButton_" + index
                text: modelData
                onClicked: dialog.state.choose(index)
            }
        }
    }
}
