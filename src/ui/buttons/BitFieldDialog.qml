import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import Veltrano

// Several choices of a bit field, one check box per enabled bit (ChoiceDialogState).
DeviceDialog {
    id: dialog

    readonly property ChoiceDialogState choiceState: state as ChoiceDialogState

    objectName: "bitFieldDialog"
    onOkClicked: choiceState.confirm()

    contentItem: ListView {
        objectName: "choices"
        implicitWidth: 280
        implicitHeight: contentHeight
        clip: true
        boundsBehavior: Flickable.StopAtBounds
        model: dialog.choiceState ? dialog.choiceState.entries : []

        delegate: LeftCheckboxListTile {
            id: entry

            required property var modelData
            required property int index

            width: entry.ListView.view.width
            dense: true
            controlAffinity: "leading"
            title: entry.modelData.label
            value: entry.modelData.checked
            activeColor: dialog.controlColor
            checkColor: dialog.Material.dialogColor
            changedHandler: function (checked) {
                dialog.choiceState.choose(entry.index)
            }
        }
    }
}
