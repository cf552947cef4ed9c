import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import Veltrano

// Logs a role in (with its password when it has one) or out.
Dialog {
    id: dialog

    property RoleDialogState state
    readonly property color controlColor: Theme.light ? "black" : "white"

    objectName: "roleDialog"
    modal: true
    Overlay.modal: ModalDim {}
    anchors.centerIn: parent
    width: Math.min(360, Math.max(0, (parent ? parent.width : 400) - 40))
    title: state ? state.title : ""
    Material.elevation: Theme.elevation(24)
    background: Rectangle { color: dialog.Material.dialogColor; radius: 2 }

    Connections {
        target: dialog.state
        function onDone() { dialog.close() }
    }

    Item {
        implicitWidth: 280
        implicitHeight: dialog.state && dialog.state.needsPassword ? field.implicitHeight : message.implicitHeight
        width: parent ? parent.width : implicitWidth

        Label {
            id: message
            objectName: "roleMessage"
            visible: !(dialog.state && dialog.state.needsPassword)
            width: parent.width
            wrapMode: Text.Wrap
            text: dialog.state ? dialog.state.message : ""
            font.pixelSize: Theme.fontSize(Theme.mFontSize)
        }

        TextField {
            id: field
            objectName: "rolePassword"
            visible: dialog.state && dialog.state.needsPassword
            width: parent.width
            echoMode: TextInput.Password
            placeholderText: dialog.state ? dialog.state.hint : ""
            focus: visible
            inputMethodHints: Qt.ImhNoPredictiveText | Qt.ImhSensitiveData
            Material.accent: dialog.controlColor
            font.pixelSize: Theme.fontSize(Theme.listFontSize)
            onAccepted: dialog.state.confirm(field.text, field)
        }
    }

    footer: DialogButtonBox {
        DialogButton {
            objectName: "cancelButton"
            text: AppStyle.tsu("Cancel")
            onClicked: dialog.close()
        }
        DialogButton {
            objectName: "okButton"
            enabled: dialog.state && !dialog.state.busy
            text: AppStyle.tsu("OK")
            onClicked: dialog.state.confirm(field.text, field)
        }
    }
}
