import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Veltrano

// Several set-points at once: per child its label and value, and a row of
// "-", a wide slider and "+" (MultiAnalogDialogState).
DeviceDialog {
    id: dialog

    readonly property MultiAnalogDialogState multiState: state as MultiAnalogDialogState

    objectName: "multiAnalogDialog"
    onOkClicked: multiState.confirm()

    Flickable {
        anchors.fill: parent
        implicitWidth: 300
        implicitHeight: column.implicitHeight
        contentHeight: column.implicitHeight
        clip: true
        boundsBehavior: Flickable.StopAtBounds

        ColumnLayout {
            id: column

            width: parent.width
            spacing: 0

            Repeater {
                model: dialog.multiState ? dialog.multiState.analogs : []

                delegate: ColumnLayout {
                    id: child

                    required property var modelData
                    readonly property AnalogValue analog: modelData as AnalogValue

                    Layout.fillWidth: true
                    spacing: 0

                    Label {
                        objectName: "childLine"
                        Layout.fillWidth: true
                        horizontalAlignment: Text.AlignHCenter
                        text: child.analog.label + ": " + child.analog.valueText
                        font.bold: true
                        wrapMode: Text.Wrap
                    }
                    RowLayout {
                        Layout.fillWidth: true
                        spacing: 0

                        DialogButton {
                            objectName: "minusButton"
                            shrink: true
                            text: "-"
                            onClicked: child.analog.decrement()
                        }
                        Slider {
                            id: slider

                            objectName: "childSlider"
                            Layout.fillWidth: true
                            implicitHeight: 20
                            from: child.analog.min
                            to: child.analog.max
                            stepSize: (child.analog.max - child.analog.min) / child.analog.divisions
                            snapMode: Slider.SnapAlways
                            value: child.analog.value
                            Material.accent: dialog.controlColor
                            onMoved: child.analog.slideTo(value)
                            background: WideSliderTrackShape {}
                        }
                        DialogButton {
                            objectName: "plusButton"
                            shrink: true
                            text: "+"
                            onClicked: child.analog.increment()
                        }
                    }
                }
            }

            Item {
                implicitHeight: 4
            }
        }
    }
}
