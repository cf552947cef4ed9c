import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Veltrano

// The 60-pixel icon button beside an ID input, in the brand's colour.
Button {
    id: control

    property string glyph

    Layout.preferredWidth: 60
    implicitHeight: 48
    contentItem: Text {
        text: Icons.text(control.glyph)
        font.family: Icons.materialFamily
        font.pixelSize: 24
        color: "white"
        horizontalAlignment: Text.AlignHCenter
        verticalAlignment: Text.AlignVCenter
    }

    // The shared raised look: drawn by items, so every renderer shows it (the
    // style's own goes through a shadow layer the software renderer cannot draw).
    background: RaisedButtonBackground {
        color: AppStyle.primaryColor
        pressed: control.down
    }
}
