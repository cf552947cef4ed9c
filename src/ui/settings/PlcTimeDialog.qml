import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import Veltrano

// The controller's clock over the phone's; "Change" sets it to now.
Dialog {
    id: dialog

    property PlcTimeDialogState state

    objectName: "plcTimeDialog"
    modal: true
    Overlay.modal: ModalDim {}
    anchors.centerIn: parent
    width: Math.min(320, Math.max(0, (parent ? parent.width : 400) - 40))
    title: AppStyle.ts("PLC time")
    Material.elevation: Theme.elevation(24)
    background: Rectangle { color: dialog.Material.dialogColor; radius: 2 }

    Connections {
        target: dialog.state
        function onDone() { dialog.close() }
    }

    Label {
        objectName: "plcTimeText"
        width: parent ? parent.width : 260
        horizontalAlignment: Text.AlignHCenter
        wrapMode: Text.Wrap
        text: dialog.state ? dialog.state.text : ""
        font.pixelSize: Theme.fontSize(Theme.mFontSize)
    }

    footer: DialogButtonBox {
        DialogButton {
            objectName: "cancelButton"
            text: AppStyle.tsu("Cancel")
            onClicked: dialog.close()
        }
        DialogButton {
            objectName: "changeButton"
            enabled: dialog.state && !dialog.state.busy
            text: AppStyle.tsu("Change")
            onClicked: dialog.state.change()
        }
    }
}
