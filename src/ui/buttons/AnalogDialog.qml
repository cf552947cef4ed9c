import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Veltrano

// The set-point of an analog device: "-", the value, "+", a slider over the
// device's range, and its limits (AnalogDialogState).
DeviceDialog {
    id: dialog

    readonly property AnalogDialogState analogState: state as AnalogDialogState
    readonly property AnalogValue analog: analogState ? analogState.analog : null

    objectName: "analogDialog"
    showAuto: analogState ? analogState.automatable : false
    onOkClicked: analogState.confirm()
    onAutoClicked: analogState.setAuto()

    // A fixed natural width, as the other device dialogs have: the dialog's width
    // follows it, and a layout read while the dialog sizes itself would report a
    // new one (a layout sets its own implicit size, so a plain item holds it).
    contentItem: Item {
        implicitWidth: 300
        implicitHeight: content.implicitHeight

        ColumnLayout {
            id: content
            width: parent.width
            spacing: 8

            RowLayout {
                Layout.fillWidth: true

                DialogButton {
                    objectName: "minusButton"
                    text: "-"
                    font.pixelSize: AppStyle.fontSize(Theme.lFontSize)
                    onClicked: dialog.analog.decrement()
                }
                Label {
                    objectName: "valueText"
                    Layout.fillWidth: true
                    horizontalAlignment: Text.AlignHCenter
                    text: dialog.analog ? dialog.analog.valueText : ""
                    font.pixelSize: AppStyle.fontSize(Theme.lFontSize)
                }
                DialogButton {
                    objectName: "plusButton"
                    text: "+"
                    font.pixelSize: AppStyle.fontSize(Theme.lFontSize)
                    onClicked: dialog.analog.increment()
                }
            }

            Slider {
                objectName: "valueSlider"
                Layout.fillWidth: true
                from: dialog.analog ? dialog.analog.min : 0
                to: dialog.analog ? dialog.analog.max : 1
                stepSize: dialog.analog ? (dialog.analog.max - dialog.analog.min) / dialog.analog.divisions : 0
                snapMode: Slider.SnapAlways
                value: dialog.analog ? dialog.analog.value : 0
                Material.accent: dialog.controlColor
                onMoved: dialog.analog.slideTo(value)
            }

            Row {
                Layout.alignment: Qt.AlignHCenter
                spacing: 5

                Label {
                    objectName: "minText"
                    text: AppStyle.ts("Min:") + " " + (dialog.analogState ? dialog.analogState.minText : "")
                }
                Label {
                    objectName: "maxText"
                    text: AppStyle.ts("Max:") + " " + (dialog.analogState ? dialog.analogState.maxText : "")
                }
            }
        }
    }
}
