import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Veltrano

// A set-point as a tile: "-", the value, "+"; below, the slider while it is
// being edited, else the name; the limits when asked for
// (AnalogDeviceWidgetState). The optional looks, left undefined, come from
// the host's widget settings.
Item {
    id: root

    property string itemId
    property string name
    property string readId
    property string writeId
    property var showLimits
    property var minusColor
    property var plusColor
    property var textSize
    property var textBold
    property var customEditor
    readonly property AnalogDeviceWidgetState analogState: analogState

    objectName: "analogDeviceWidget"
    implicitHeight: analogState.visible ? content.implicitHeight + 2 * Theme.widgetPadding : 0
    visible: analogState.visible

    AnalogDeviceWidgetState {
        id: analogState

        itemId: root.itemId
        name: root.name
        readId: root.readId
        writeId: root.writeId
        showLimitsInput: root.showLimits
        minusColorInput: root.minusColor
        plusColorInput: root.plusColor
        textSizeInput: root.textSize
        textBoldInput: root.textBold
        customEditor: root.customEditor
    }

    ColumnLayout {
        id: content

        x: Theme.widgetPadding
        y: Theme.widgetPadding
        width: root.width - 2 * Theme.widgetPadding
        spacing: 0

        RowLayout {
            Layout.fillWidth: true

            TextOnlyFlatButton {
                objectName: "minusButton"
                text: "-"
                narrow: true
                color: "transparent"
                textColor: analogState.minusColor
                fontSize: analogState.textSize
                onClicked: analogState.minus()
            }
            Text {
                objectName: "valueText"
                Layout.fillWidth: true
                horizontalAlignment: Text.AlignHCenter
                // A long value shrinks to fit between the buttons rather than lose its digits.
                fontSizeMode: Text.HorizontalFit
                minimumPixelSize: Theme.fontSize(Theme.mFontSize)
                elide: Text.ElideRight
                text: analogState.valueText
                color: Theme.textColor
                font.pixelSize: Theme.fontSize(analogState.textSize)
                font.weight: analogState.bold ? Font.Normal : Font.Light
            }
            TextOnlyFlatButton {
                objectName: "plusButton"
                text: "+"
                narrow: true
                color: "transparent"
                textColor: analogState.plusColor
                fontSize: analogState.textSize
                onClicked: analogState.plus()
            }
        }

        Slider {
            objectName: "valueSlider"
            visible: analogState.editing
            Layout.fillWidth: true
            from: analogState.min
            to: analogState.max
            stepSize: (analogState.max - analogState.min) / analogState.divisions
            snapMode: Slider.SnapAlways
            value: analogState.value
            Material.accent: Theme.dialogItemColor
            onMoved: analogState.slideTo(value)
        }

        Text {
            objectName: "nameText"
            visible: !analogState.editing
            Layout.fillWidth: true
            topPadding: 16
            bottomPadding: 16
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.Wrap
            text: analogState.title
            color: Theme.textColor
            font.pixelSize: Theme.fontSize(Theme.mFontSize)
        }

        RowLayout {
            visible: analogState.showLimits
            Layout.fillWidth: true
            spacing: 5

            Text {
                objectName: "minText"
                Layout.fillWidth: true
                text: analogState.minText !== "" ? AppStyle.ts("Min:") + " " + analogState.minText : ""
                color: Theme.textColor
                font.pixelSize: Theme.fontSize(Theme.mFontSize)
            }
            Text {
                objectName: "maxText"
                Layout.fillWidth: true
                horizontalAlignment: Text.AlignRight
                text: analogState.maxText !== "" ? AppStyle.ts("Max:") + " " + analogState.maxText : ""
                color: Theme.textColor
                font.pixelSize: Theme.fontSize(Theme.mFontSize)
            }
        }
    }
}
