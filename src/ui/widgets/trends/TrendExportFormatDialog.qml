import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import Veltrano

// "Export format": what the two formats hold, and "Cancel", "SIMPLE (ODS)"
// and "FULL (CSV)". A format starts the export and closes the dialog.
Dialog {
    Material.elevation: Theme.elevation(24) // none under the software renderer
    id: dialog

    property TrendDialogState state

    objectName: "trendExportFormatDialog"
    modal: true
    Overlay.modal: ModalDim {}
    anchors.centerIn: parent
    title: state ? state.title : ""
    Material.theme: Theme.materialTheme
    width: Math.min(Math.max(implicitWidth, 280), parent ? parent.width - 40 : 280)

    background: Rectangle {
        color: dialog.Material.dialogColor
        radius: 2
    }

    Connections {
        target: dialog.state
        function onDone() { dialog.close() }
    }

    Item {
        implicitWidth: 420
        implicitHeight: formatText.implicitHeight

        Label {
            id: formatText

            objectName: "exportFormatText"
            width: parent.width
            wrapMode: Text.Wrap
            text: dialog.state ? dialog.state.text : ""
            font.pixelSize: Theme.fontSize(Theme.mFontSize)
        }
    }

    footer: DialogButtonBox {
        alignment: Qt.AlignRight

        DialogButton {
            objectName: "exportCancel"
            text: dialog.state ? dialog.state.cancelText : ""
            onClicked: dialog.close()
        }
        DialogButton {
            objectName: "exportOds"
            text: "SIMPLE\n(ODS)"
            onClicked: if (dialog.state) dialog.state.choose("ods")
        }
        DialogButton {
            objectName: "exportCsv"
            text: "FULL\n(CSV)"
            onClicked: if (dialog.state) dialog.state.choose("csv")
        }
    }
}
