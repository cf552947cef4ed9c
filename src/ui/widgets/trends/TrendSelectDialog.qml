import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import Veltrano

// Which trends to show (or to export): a check row per configured trend, its
// box in the trend's colour. OK takes the rows checked; Cancel, a tap outside
// and back or Escape leave everything as it was.
Dialog {
    Material.elevation: Theme.elevation(24) // none under the software renderer
    id: dialog

    property TrendDialogState state

    objectName: "trendSelectDialog"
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

    UniversalScrollbar {
        anchors.fill: parent
        implicitWidth: 260
        implicitHeight: list.contentHeight

        ListView {
            id: list

            objectName: "trendRows"
            anchors.fill: parent
            clip: true
            model: dialog.state ? dialog.state.rows : []
            boundsBehavior: Flickable.StopAtBounds

            delegate: LeftCheckboxListTile {
                required property var modelData
                required property int index

                objectName: "trendRow_" + modelData.address
                width: list.width
                dense: true
                controlAffinity: "leading"
                title: modelData.label
                value: modelData.checked
                activeColor: modelData.color
                changedHandler: checked => dialog.state.toggle(index)
            }
        }
    }

    footer: DialogButtonBox {
        alignment: Qt.AlignRight

        DialogButton {
            objectName: "trendSelectCancel"
            text: dialog.state ? dialog.state.cancelText : ""
            onClicked: dialog.close()
        }
        DialogButton {
            objectName: "trendSelectOk"
            text: dialog.state ? dialog.state.okText : ""
            onClicked: if (dialog.state) dialog.state.choose("ok")
        }
    }
}
