import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import Veltrano

// One choice among the enabled states of an enumeration (ChoiceDialogState).
DeviceDialog {
    id: dialog

    readonly property ChoiceDialogState choiceState: state as ChoiceDialogState

    objectName: "enumDialog"
    onOkClicked: choiceState.confirm()

    contentItem: ListView {
        objectName: "choices"
        implicitWidth: 280
        implicitHeight: contentHeight
        clip: true
        boundsBehavior: Flickable.StopAtBounds
        model: dialog.choiceState ? dialog.choiceState.entries : []

        delegate: RadioDelegate {
            id: entry

            required property var modelData
            required property int index

            width: entry.ListView.view.width
            height: 40
            text: entry.modelData.label
            checked: entry.modelData.checked
            font.pixelSize: AppStyle.fontSize(Theme.mFontSize)
            Material.accent: dialog.controlColor
            onClicked: dialog.choiceState.choose(entry.index)
        }
    }
}
