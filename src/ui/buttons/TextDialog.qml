import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import Veltrano

// The text of a text device, edited in one field (TextDialogState).
DeviceDialog {
    id: dialog

    readonly property TextDialogState textState: state as TextDialogState

    objectName: "textDialog"
    onOkClicked: textState.confirm(field.text)

    TextField {
        id: field

        objectName: "textField"
        implicitWidth: 280
        width: parent ? parent.width : implicitWidth
        text: dialog.textState ? dialog.textState.text : ""
        focus: true
        inputMethodHints: Qt.ImhNone
        Material.accent: dialog.controlColor
        font.pixelSize: AppStyle.fontSize(Theme.listFontSize)

        background: Rectangle {
            y: field.height - height - 8
            width: field.width
            height: 1
            color: field.activeFocus ? dialog.controlColor : field.Material.hintTextColor
        }
    }
}
