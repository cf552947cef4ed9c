import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import Veltrano

// The place of the weather forecast; empty lets the host find it.
Dialog {
    id: dialog

    property LocationDialogState state
    readonly property color controlColor: Theme.light ? "black" : "white"

    objectName: "locationDialog"
    modal: true
    Overlay.modal: ModalDim {}
    anchors.centerIn: parent
    width: Math.min(360, Math.max(0, (parent ? parent.width : 400) - 40))
    title: AppStyle.ts("Location for weather forecast")
    Material.elevation: Theme.elevation(24)
    background: Rectangle { color: dialog.Material.dialogColor; radius: 2 }

    Connections {
        target: dialog.state
        function onDone() { dialog.close() }
    }

    TextField {
        id: field
        objectName: "locationField"
        width: parent ? parent.width : 280
        text: dialog.state ? dialog.state.text : ""
        placeholderText: AppStyle.ts("For example London, UK or leave empty (automatic)")
        focus: true
        inputMethodHints: Qt.ImhNone
        Material.accent: dialog.controlColor
        font.pixelSize: Theme.fontSize(Theme.listFontSize)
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
            onClicked: dialog.state.confirm(field.text)
        }
    }
}
