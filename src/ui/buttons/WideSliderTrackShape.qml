import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material

// A slider track wider than the style's own: it starts at `offset`'s x (the
// slider's left edge unless set), is centred vertically below `offset`'s y,
// and ends 8 before the right edge. Use as a Slider's background:
// background: WideSliderTrackShape {}
Item {
    id: shape

    // The slider it is the background of.
    property Slider slider: parent as Slider
    property point offset: Qt.point(0, 0)
    property real trackHeight: 4
    property color activeColor: slider ? slider.Material.accent : "black"
    property color inactiveColor: Qt.rgba(activeColor.r, activeColor.g, activeColor.b, 0.24)

    implicitWidth: 200
    implicitHeight: 20

    Rectangle {
        id: track

        objectName: "wideTrack"
        x: shape.offset.x
        y: shape.offset.y + (shape.height - height) / 2
        width: Math.max(0, shape.width - 8 - x)
        height: shape.trackHeight
        radius: height / 2
        color: shape.inactiveColor

        Rectangle {
            objectName: "wideTrackActive"
            // Up to the handle's centre, so the two meet wherever the style puts the handle.
            width: {
                const handle = shape.slider ? shape.slider.handle : null
                if (!handle)
                    return (shape.slider ? shape.slider.visualPosition : 0) * track.width
                return Math.max(0, Math.min(track.width, handle.x + handle.width / 2 - track.x))
            }
            height: parent.height
            radius: parent.radius
            color: shape.activeColor
        }
    }
}
