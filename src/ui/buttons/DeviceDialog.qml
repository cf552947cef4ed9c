import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import Veltrano

// The frame of every device dialog: a modal alert with a plain title, the
// content, and the actions "CANCEL", optionally "AUTO", and "OK". The state
// (DeviceDialogState) does the work and says when to close.
Dialog {
    id: dialog

    property DeviceDialogState state
    property bool showAuto: false
    // Black controls on a light theme, white on a dark one.
    readonly property color controlColor: state && state.light ? "black" : "white"

    signal okClicked
    signal autoClicked

    modal: true
    anchors.centerIn: parent
    width: Math.min(Math.max(implicitWidth, 280), Math.max(0, (parent ? parent.width : 400) - 80))
    height: Math.min(implicitHeight, Math.max(0, (parent ? parent.height : 600) - 80))
    title: state ? state.title : ""
    Material.elevation: Theme.elevation(24)

    background: Rectangle {
        color: dialog.Material.dialogColor
        radius: 2
    }

    Connections {
        target: dialog.state
        function onDone() {
            dialog.close()
        }
    }

    footer: DialogButtonBox {
        alignment: Qt.AlignRight

        DialogButton {
            objectName: "cancelButton"
            text: AppStyle.tsu("Cancel")
            onClicked: dialog.close()
        }
        DialogButton {
            objectName: "autoButton"
            visible: dialog.showAuto
            enabled: dialog.state && !dialog.state.busy
            text: AppStyle.tsu("Auto")
            onClicked: dialog.autoClicked()
        }
        DialogButton {
            objectName: "okButton"
            enabled: dialog.state && !dialog.state.busy
            text: AppStyle.tsu("OK")
            onClicked: dialog.okClicked()
        }
    }
}
