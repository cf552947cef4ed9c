import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import Veltrano

// The hubs found on the network; a tap on one picks it.
Dialog {
    id: dialog

    property HubPickerState state

    objectName: "hubPickerDialog"
    modal: true
    Overlay.modal: ModalDim {}
    anchors.centerIn: parent
    width: Math.min(400, Math.max(0, (parent ? parent.width : 400) - 40))
    height: Math.min(implicitHeight, Math.max(0, (parent ? parent.height : 600) - 80))
    title: AppStyle.ts("Veltrano Hub")
    Material.elevation: Theme.elevation(24)
    background: Rectangle { color: dialog.Material.dialogColor; radius: 2 }

    Connections {
        target: dialog.state
        function onDone() { dialog.close() }
    }

    UniversalScrollbar {
        anchors.fill: parent
        implicitWidth: 300
        implicitHeight: list.implicitHeight

        Flickable {
            anchors.fill: parent
            contentWidth: width
            contentHeight: list.implicitHeight
            clip: true
            boundsBehavior: Flickable.StopAtBounds

            Column {
                id: list
                width: parent.width
                Repeater {
                    model: dialog.state ? dialog.state.hubs : []
                    delegate: SettingsItem {
                        required property var modelData
                        required property int index
                        objectName: "hubChoice_" + index
                        width: list.width
                        leftPadding: 0
                        title: modelData.name
                        subtitle: modelData.address
                        iconText: Icons.text("router")
                        onClicked: dialog.state.choose(index)
                    }
                }
            }
        }
    }

    footer: DialogButtonBox {
        DialogButton {
            objectName: "cancelButton"
            text: AppStyle.tsu("Cancel")
            onClicked: dialog.close()
        }
    }
}
