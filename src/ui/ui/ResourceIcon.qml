import QtQuick
import Veltrano

// An icon drawn from a resource: our own asset for an "internal/..." id, else
// the host's SVG text. With `contrastCheck` (and a theme that does not keep
// icons in full colour) it is drawn in a colour that reads on the background.
Item {
    id: root

    property string resourceId
    property bool contrastCheck: false
    // A colour, or undefined to keep the picture's own colours.
    property var color: undefined
    readonly property bool loaded: icon.loaded

    implicitWidth: picture.implicitWidth
    implicitHeight: picture.implicitHeight

    ResourceIconState {
        id: icon

        resourceId: root.resourceId
        contrastCheck: root.contrastCheck
        color: root.color
    }

    SvgPicture {
        id: picture

        objectName: "resourcePicture"
        anchors.fill: parent
        visible: icon.loaded
        source: icon.source
        svgText: icon.svgText
        tint: icon.tint
    }
}
