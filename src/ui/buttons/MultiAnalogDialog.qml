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

    contentItem: Flickable {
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

                    required property AnalogValue modelData

                    Layout.fillWidth: true
                    spacing: 0

                    Label {
                        objectName: "childLine"
                        Layout.fillWidth: true
                        horizontalAlignment: Text.AlignHCenter
                        text: child.modelData.label + ": " + child.modelData.valueText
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
                            onClicked: child.modelData.decrement()
                        }
                        Slider {
                            id: slider

                            objectName: "childSlider"
                            Layout.fillWidth: true
                            implicitHeight: 20
                            from: child.modelData.min
                            to: child.modelData.max
                            stepSize: (child.modelData.max - child.modelData.min) / child.modelData.divisions
                            snapMode: Slider.SnapAlways
                            value: child.modelData.value
                            Material.accent: dialog.controlColor
                            onMoved: child.modelData.slideTo(value)
                            background: WideSliderTrackShape {
                                slider: slider
                            }
                        }
                        DialogButton {
                            objectName: "plusButton"
                            shrink: true
                            text: "+"
                            onClicked: child.modelData.increment()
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
