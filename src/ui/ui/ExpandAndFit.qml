import QtQuick

// Takes the full width available and a height up to `maxHeight` (unbounded
// when undefined), and scales its one child to fit inside, keeping its
// proportions ("contain"), with 0.01 pixels of padding on every side.
Item {
    id: box

    default property alias content: holder.data
    property var maxHeight: undefined

    readonly property Item child: holder.children.length > 0 ? holder.children[0] : null
    readonly property real padding: 0.01
    readonly property real naturalWidth: (child ? child.width : 0) + 2 * padding
    readonly property real naturalHeight: (child ? child.height : 0) + 2 * padding
    readonly property real heightLimit: maxHeight === undefined || maxHeight === null ? Infinity : maxHeight
    // The box keeps the child's proportions at the full width, within the height limit.
    readonly property real fitScale: naturalWidth > 0 && naturalHeight > 0
                                     ? Math.min(width / naturalWidth, height / naturalHeight) : 0

    width: parent ? parent.width : 0
    implicitHeight: naturalWidth > 0 ? Math.min(heightLimit, width * naturalHeight / naturalWidth) : 0

    Item {
        id: holder

        width: box.naturalWidth - 2 * box.padding
        height: box.naturalHeight - 2 * box.padding
        // Scaled about its centre, which stays in the middle of the box.
        x: (box.width - width) / 2
        y: (box.height - height) / 2
        scale: box.fitScale
    }
}
