import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import Veltrano

// "Activate preset NAME?" titled with the preset's name, with "No" and "Yes".
// "Yes" closes it once the host core has answered; a tap outside and back or
// Escape close it too.
Dialog {
    Material.elevation: Theme.elevation(24) // none under the software renderer
    id: dialog

    property AdvancedPresetDialogState state

    objectName: "presetDialog"
    modal: true
    Overlay.modal: ModalDim {}
    anchors.centerIn: parent
    title: state ? state.title : ""
    Material.theme: Theme.materialTheme
    width: Math.max(implicitWidth, Math.min(280, parent ? parent.width - 80 : 280))

    // A plain surface: the style's elevation effect is not drawn by every renderer.
    background: Rectangle {
        color: dialog.Material.dialogColor
        radius: 2
    }

    Label {
        objectName: "presetQuestion"
        width: parent ? parent.width : implicitWidth
        wrapMode: Text.Wrap
        text: dialog.state ? dialog.state.text : ""
        font.pixelSize: AppStyle.fontSize(16)
    }

    Connections {
        target: dialog.state
        function onDone() { dialog.close() }
    }

    footer: DialogButtonBox {
        alignment: Qt.AlignRight

        DialogButton {
            objectName: "presetNo"
            text: dialog.state ? dialog.state.noText : ""
            onClicked: dialog.close()
        }
        DialogButton {
            objectName: "presetYes"
            text: dialog.state ? dialog.state.yesText : ""
            enabled: !(dialog.state && dialog.state.sending)
            onClicked: if (dialog.state) dialog.state.confirm()
        }
    }
}
