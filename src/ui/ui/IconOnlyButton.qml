import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import Veltrano

// A raised button that shows only an icon, in the configuration's passive
// button colour with the icon colour made to read on it. `iconText` is the
// glyph of an icon font: IconOnlyButton { iconText: Icons.text("add") }.
Button {
    id: control

    property string iconText
    property string iconFamily: Icons.materialFamily
    readonly property color fill: Theme.buttonPassiveInsideColor ?? Material.buttonColor

    padding: 6
    implicitWidth: Math.max(64, implicitContentWidth + leftPadding + rightPadding)
    implicitHeight: 36

    contentItem: Text {
        objectName: "buttonIcon"
        text: control.iconText
        font.family: control.iconFamily
        font.pixelSize: 24
        color: Theme.contrastColor(Theme.buttonPassiveInsideColor, Theme.iconColor) ?? control.Material.foreground
        horizontalAlignment: Text.AlignHCenter
        verticalAlignment: Text.AlignVCenter
    }

    background: RaisedButtonBackground {
        color: control.fill
        pressed: control.down
    }
}
