import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import Veltrano

// "Acknowledge alarms?" with "No" and "Yes" (showAlarmResetDialog). It also
// closes by a tap outside and by back or Escape.
Dialog {
    Material.elevation: Theme.elevation(24) // none under the software renderer
    id: dialog

    property AlarmResetDialogState state

    objectName: "alarmResetDialog"
    modal: true
    Overlay.modal: ModalDim {}
    anchors.centerIn: parent
    title: state ? state.title : ""
    Material.theme: Theme.materialTheme
    // A question without text: no empty body between the title and the answers.
    topPadding: 0
    bottomPadding: 12
    width: Math.max(implicitWidth, Math.min(280, parent ? parent.width - 80 : 280))

    // A plain surface: the style's elevation effect is not drawn by every renderer.
    background: Rectangle {
        color: dialog.Material.dialogColor
        radius: 2
    }

    footer: DialogButtonBox {
        alignment: Qt.AlignRight

        DialogButton {
            objectName: "alarmResetNo"
            text: dialog.state ? dialog.state.noText : ""
            onClicked: dialog.close()
        }
        DialogButton {
            objectName: "alarmResetYes"
            text: dialog.state ? dialog.state.yesText : ""
            onClicked: {
                if (dialog.state)
                    dialog.state.confirm()
                dialog.close()
            }
        }
    }
}
