import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import Veltrano

// The PLC and communication status, re-read every second while open by the
// drawer, whose view stays while this is open (null once the drawer has gone).
Dialog {
    Material.elevation: Theme.elevation(24) // none under the software renderer
    id: dialog

    property VeltranoDrawerState drawer

    objectName: "statusDialog"
    modal: true
    Overlay.modal: ModalDim {}
    anchors.centerIn: parent
    width: Math.min(implicitWidth, Math.max(0, (parent ? parent.width : 400) - 80))
    height: Math.min(implicitHeight, Math.max(0, (parent ? parent.height : 600) - 80))
    title: AppStyle.ts("PLC and communication status")
    Material.theme: Theme.materialTheme
    background: Rectangle { color: dialog.Material.dialogColor; radius: 2 }

    Flickable {
        anchors.fill: parent
        implicitWidth: Math.min(status.implicitWidth, 560)
        implicitHeight: status.implicitHeight
        contentWidth: width
        contentHeight: status.height
        clip: true
        Label {
            id: status
            objectName: "statusText"
            width: parent.width
            wrapMode: Text.Wrap
            text: dialog.drawer ? dialog.drawer.connectionStatus : ""
            font.pixelSize: Theme.fontSize(Theme.mFontSize)
        }
    }

    footer: DialogButtonBox {
        DialogButton {
            objectName: "cancelButton"
            text: AppStyle.tsu("Cancel")
            onClicked: dialog.close()
        }
        DialogButton {
            objectName: "detailsButton"
            visible: dialog.drawer ? !dialog.drawer.statusDetails : false
            text: AppStyle.tsu("Details")
            onClicked: if (dialog.drawer) dialog.drawer.requestStatusDetails()
        }
    }
}
