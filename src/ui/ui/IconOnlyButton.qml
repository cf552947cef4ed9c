import QtQuick
import QtQuick.Controls
import Veltrano

// A raised button that shows only an icon, in the configuration's passive
// button colour with the icon colour made to read on it. `iconText` is the
// glyph of an icon font: IconOnlyButton { iconText: Icons.text("add") }.
Button {
    id: control

    property string iconText
    property string iconFamily: Icons.materialFamily

    padding: 6
    implicitWidth: Math.max(64, implicitContentWidth + leftPadding + rightPadding)
    implicitHeight: 36

    contentItem: Text {
        objectName: "buttonIcon"
        text: control.iconText
        font.family: control.iconFamily
        font.pixelSize: 24
        color: ButtonLook.iconColor
        horizontalAlignment: Text.AlignHCenter
        verticalAlignment: Text.AlignVCenter
    }

    background: RaisedButtonBackground {
        color: ButtonLook.fill
        pressed: control.down
    }
}
