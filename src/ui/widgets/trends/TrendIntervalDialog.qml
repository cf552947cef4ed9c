import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import Veltrano

// "Choose time interval": "Date range" first, then the named intervals. A
// choice closes the dialog; so do Cancel, a tap outside and back or Escape.
Dialog {
    Material.elevation: Theme.elevation(24) // none under the software renderer
    id: dialog

    property TrendDialogState state

    objectName: "trendIntervalDialog"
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

            objectName: "intervalRows"
            anchors.fill: parent
            clip: true
            model: dialog.state ? dialog.state.rows : []
            boundsBehavior: Flickable.StopAtBounds

            delegate: ItemDelegate {
                id: row

                required property var modelData

                objectName: "interval_" + row.modelData.key
                width: list.width
                text: row.modelData.text
                font.pixelSize: Theme.fontSize(Theme.mFontSize)
                contentItem: Text {
                    text: row.text
                    font: row.font
                    // Plain text, as a list of choices: black on a light theme, white on a dark one.
                    color: Theme.light ? "black" : "white"
                    verticalAlignment: Text.AlignVCenter
                    elide: Text.ElideRight
                }
                onClicked: if (dialog.state) dialog.state.choose(row.modelData.key)
            }
        }
    }

    footer: DialogButtonBox {
        alignment: Qt.AlignRight

        DialogButton {
            objectName: "intervalCancel"
            text: dialog.state ? dialog.state.cancelText : ""
            onClicked: dialog.close()
        }
    }
}
