import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import Veltrano

// The demo configurations of the default edition. A choice replaces every
// route, and this dialog goes with the route that opened it.
Dialog {
    Material.elevation: Theme.elevation(24) // none under the software renderer
    id: dialog

    objectName: "demoDialog"
    modal: true
    Overlay.modal: ModalDim {}
    anchors.centerIn: parent
    title: AppStyle.ts("Demo configurations")
    Material.theme: Theme.materialTheme
    background: Rectangle { color: dialog.Material.dialogColor; radius: 2 }

    Column {
        Repeater {
            model: DrawerMetrics.demoConfigs()
            delegate: ItemDelegate {
                required property var modelData
                objectName: "demo_" + modelData.id
                width: 260
                highlighted: true
                text: modelData.title
                font.pixelSize: Theme.fontSize(Theme.mFontSize)
                Material.foreground: Theme.light ? "black" : "white"
                onClicked: {
                    DrawerMetrics.chooseDemo(modelData.id)
                    dialog.close() // also when the launcher cannot replace the routes yet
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
