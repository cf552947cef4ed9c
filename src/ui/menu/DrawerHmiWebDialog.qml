import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import Veltrano

// The web interfaces of the controllers: one row per entry of the drawer's list.
Dialog {
    Material.elevation: Theme.elevation(24) // none under the software renderer
    id: dialog

    // [{name, url, subtitle, icon, iconFamily}]
    property var entries: []

    objectName: "hmiWebDialog"
    modal: true
    Overlay.modal: ModalDim {}
    anchors.centerIn: parent
    title: AppStyle.ts("HMI@WEB")
    Material.theme: Theme.materialTheme
    background: Rectangle { color: dialog.Material.dialogColor; radius: 2 }

    Flickable {
        implicitWidth: 300
        implicitHeight: Math.min(rows.height, 400)
        contentHeight: rows.height
        clip: true
        Column {
            id: rows
            width: parent.width
            Repeater {
                model: dialog.entries
                delegate: ItemDelegate {
                    required property var modelData
                    objectName: "hmi_" + modelData.name
                    width: rows.width
                    onClicked: { dialog.close(); DrawerMetrics.openHmiWeb(modelData.url); }
                    contentItem: Row {
                        spacing: 16
                        Label {
                            anchors.verticalCenter: parent.verticalCenter
                            font.family: modelData.iconFamily
                            font.pixelSize: 24
                            text: modelData.icon
                        }
                        Column {
                            Label { text: modelData.name; font.pixelSize: Theme.fontSize(Theme.listFontSize) }
                            Label { text: modelData.subtitle; opacity: 0.7 }
                        }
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
