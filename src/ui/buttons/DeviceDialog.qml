import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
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
    Overlay.modal: ModalDim {}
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

    // The actions at the end of a row. A plain row rather than a button box: the
    // box lays out hidden buttons too (a gap where "AUTO" is hidden) and, read
    // while the dialog sizes itself, reports a new width (a binding loop).
    footer: Control {
        implicitHeight: Math.max(Material.dialogButtonBoxHeight, implicitContentHeight + topPadding + bottomPadding)
        horizontalPadding: 8
        verticalPadding: 2

        contentItem: RowLayout {
            spacing: 8

            Item {
                Layout.fillWidth: true
            }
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
}
