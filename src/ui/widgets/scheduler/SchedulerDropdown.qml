import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import Veltrano

// The schedulers of the house to choose from, this one shown: one line,
// elided, without an underline.
ComboBox {
    id: box

    property var names: []
    property int current: -1

    signal chosen(int index)

    flat: true
    model: names
    currentIndex: current
    font.pixelSize: AppStyle.fontSize(14)
    Material.theme: Theme.materialTheme
    Material.foreground: Theme.textColor
    onActivated: index => box.chosen(index)

    contentItem: Text {
        leftPadding: 0
        rightPadding: box.indicator.width + box.spacing
        text: box.displayText
        font: box.font
        color: Theme.textColor
        verticalAlignment: Text.AlignVCenter
        elide: Text.ElideRight
        maximumLineCount: 1
    }

    Component.onCompleted: Popups.bind(popup)
}
