import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import Veltrano

// "Select mode for 7:00": "Remove this point" (for a point of the program)
// and the scheduler's modes. OK applies the choice; without a choice it
// stays open. Cancel, a tap outside and back or Escape close it.
Dialog {
    Material.elevation: Theme.elevation(24) // none under the software renderer
    id: dialog

    property SchedulerModeDialogState state

    objectName: "schedulerModeDialog"
    modal: true
    Overlay.modal: ModalDim {}
    anchors.centerIn: parent
    title: state ? state.title : ""
    Material.theme: Theme.materialTheme
    width: Math.min(Math.max(implicitWidth, 280), parent ? parent.width - 40 : 280)
    height: Math.min(implicitHeight, parent ? parent.height - 40 : implicitHeight)

    background: Rectangle {
        color: dialog.Material.dialogColor
        radius: 2
    }

    Connections {
        target: dialog.state
        function onDone() { dialog.close() }
    }

    ListView {
        id: list

        objectName: "modeOptions"
        implicitHeight: contentHeight
        implicitWidth: 240
        clip: true
        model: dialog.state ? dialog.state.options : []
        boundsBehavior: Flickable.StopAtBounds
        ScrollIndicator.vertical: ScrollIndicator {}

        delegate: RadioDelegate {
            required property var modelData

            objectName: "modeOption_" + modelData.value
            width: list.width
            topPadding: 6
            bottomPadding: 6
            text: modelData.label
            font.pixelSize: AppStyle.fontSize(16)
            font.bold: modelData.bold
            checked: dialog.state !== null && dialog.state.selected === modelData.value
            onClicked: if (dialog.state) dialog.state.selected = modelData.value
        }
    }

    footer: DialogButtonBox {
        alignment: Qt.AlignRight

        DialogButton {
            objectName: "modeCancel"
            text: dialog.state ? dialog.state.cancelText : ""
            onClicked: dialog.close()
        }
        DialogButton {
            objectName: "modeOk"
            text: dialog.state ? dialog.state.okText : ""
            onClicked: if (dialog.state) dialog.state.accept()
        }
    }
}
