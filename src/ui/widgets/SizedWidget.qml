import QtQuick
import QtQuick.Window
import Veltrano

// Sizes its one child by a WidgetSize: DEFAULT and BEST_FIT take the full
// width and at most the available height, FIT_TO_WIDTH the full width and
// the child's own height, FIT_TO_SCREEN the full width and the available
// height. With fitContent the child is scaled down to fit, keeping its aspect.
Item {
    id: root

    default property alias content: holder.data
    property string size: "DEFAULT"
    property bool fitContent: false
    // Report the child's laid-out size through contentSizeReported.
    property bool measureContent: false
    // The enclosing page: its bottom inset and app bar height (undefined: no bar).
    property real bottomInset: 0
    property var appBarHeight: undefined
    property real screenHeight: Window.height > 0 ? Window.height : 640

    readonly property Item child: holder.children.length > 0 ? holder.children[0] : null
    readonly property real availableHeight: sized.available(screenHeight, bottomInset, appBarHeight,
                                                            sized.connectionProblem())
    readonly property real contentHeight: child ? child.implicitHeight : 0

    signal contentSizeReported(size size)

    objectName: "sizedWidget"
    implicitHeight: size === "FIT_TO_SCREEN" ? availableHeight
                  : size === "FIT_TO_WIDTH" ? contentHeight
                  : Math.min(contentHeight, availableHeight)
    clip: true

    SizedWidgetState {
        id: sized
    }

    Item {
        id: holder

        readonly property real naturalWidth: root.child ? Math.max(1, root.child.implicitWidth) : 1
        readonly property real naturalHeight: root.child ? Math.max(1, root.child.implicitHeight) : 1
        readonly property real fit: root.fitContent
                                    ? Math.min(1, root.width / (naturalWidth + 0.02), root.height / (naturalHeight + 0.02))
                                    : 1

        width: root.fitContent ? naturalWidth : root.width
        height: root.fitContent ? naturalHeight : root.height
        x: (root.width - width) / 2
        y: (root.height - height) / 2
        scale: fit

        onChildrenChanged: if (root.child && !root.fitContent) root.child.width = Qt.binding(() => holder.width)
    }

    Connections {
        target: root.child
        enabled: root.measureContent
        function onWidthChanged() { root.contentSizeReported(Qt.size(root.child.width, root.child.height)) }
        function onHeightChanged() { root.contentSizeReported(Qt.size(root.child.width, root.child.height)) }
    }
}
