import QtQuick
import QtQuick.Controls.Material
import Veltrano

// The scrollbar around a scroll view, the same on every platform: a thin thumb
// in the theme's highlight colour that shows while the view scrolls and fades
// 500 ms after. Wrap the view:
//     UniversalScrollbar { anchors.fill: parent; ListView { anchors.fill: parent } }
// or point `child` at a view beside it.
Item {
    id: bar

    default property alias content: holder.data
    property Item child: holder.children.length > 0 ? holder.children[0] : null

    implicitWidth: holder.childrenRect.width
    implicitHeight: holder.childrenRect.height

    UniversalScrollbarState {
        id: scroll

        flickable: bar.child
    }

    Item {
        id: holder

        anchors.fill: parent
    }

    Rectangle {
        objectName: "scrollbarThumb"
        color: bar.Material.theme === Material.Dark ? "white" : "black"
        visible: opacity > 0
        opacity: scroll.shown ? 1 : 0
        x: scroll.vertical ? (bar.LayoutMirroring.enabled ? 0 : bar.width - width) : scroll.thumbOffset
        y: scroll.vertical ? scroll.thumbOffset : bar.height - height
        width: scroll.vertical ? scroll.thickness : scroll.thumbLength
        height: scroll.vertical ? scroll.thumbLength : scroll.thickness

        Behavior on opacity {
            NumberAnimation {
                duration: scroll.fadeDuration
                easing.type: Easing.Bezier
                easing.bezierCurve: [0.4, 0.0, 0.2, 1.0, 1.0, 1.0]
            }
        }
    }
}
