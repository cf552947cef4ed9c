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
    Material.background: AppStyle.primaryColor
    contentItem: Text {
        text: Icons.text(control.glyph)
        font.family: Icons.materialFamily
        font.pixelSize: 24
        color: "white"
        horizontalAlignment: Text.AlignHCenter
        verticalAlignment: Text.AlignVCenter
    }

    // The software renderer cannot draw the shadow layer of a raised button.
    Binding {
        target: control.background
        property: "layer.enabled"
        value: false
        when: !Theme.shadows
    }
}
