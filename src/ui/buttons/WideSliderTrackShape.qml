import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material

// A slider track that begins where the slider's content begins, is centred
// vertically, and ends 8 before the right edge: wider than the style's own.
// Use as a Slider's background: background: WideSliderTrackShape {}
Item {
    id: shape

    // The slider it is the background of.
    property Slider slider: parent as Slider
    property real trackHeight: 4
    property color activeColor: slider ? slider.Material.accent : "black"
    property color inactiveColor: Qt.rgba(activeColor.r, activeColor.g, activeColor.b, 0.24)

    implicitWidth: 200
    implicitHeight: 20

    Rectangle {
        id: track

        objectName: "wideTrack"
        x: shape.slider ? shape.slider.leftPadding : 0
        y: (shape.height - height) / 2
        width: Math.max(0, shape.width - x - 8)
        height: shape.trackHeight
        radius: height / 2
        color: shape.inactiveColor

        Rectangle {
            width: (shape.slider ? shape.slider.visualPosition : 0) * parent.width
            height: parent.height
            radius: parent.radius
            color: shape.activeColor
        }
    }
}
