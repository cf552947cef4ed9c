import QtQuick
import Veltrano

// A picture of the configuration: a drawing fitted into the tile, or a
// raster image scaled to fit keeping its aspect, padded when the host says
// so. Hidden or without a file: an empty box. A file that cannot be drawn
// says so in the tile.
Item {
    id: root

    property string itemId
    readonly property ImageWidgetState imageState: imageState
    readonly property bool shown: imageState.visible && String(imageState.file) !== ""
    readonly property bool vector: imageState.vector
    readonly property int pad: imageState.padded ? 20 : 0
    readonly property bool failed: vector ? !drawing.ready : raster.status === Image.Error

    objectName: "imageWidget"
    implicitHeight: shown ? sized.implicitHeight : 0
    visible: shown

    ImageWidgetState {
        id: imageState

        itemId: root.itemId
    }

    SizedWidget {
        id: sized

        width: root.width
        height: implicitHeight
        size: imageState.size
        fitContent: root.vector

        Item {
            id: content

            readonly property real aspect: raster.implicitWidth > 0 ? raster.implicitHeight / raster.implicitWidth : 0

            implicitWidth: root.failed ? failure.implicitWidth + 2 * Theme.widgetPadding
                         : root.vector ? drawing.implicitWidth + 2 * root.pad
                         : root.width
            implicitHeight: root.failed ? failure.implicitHeight + 2 * Theme.widgetPadding
                          : root.vector ? drawing.implicitHeight + 2 * root.pad
                          : (width - 2 * root.pad) * aspect + 2 * root.pad
            // A raster image takes the box the tile gives it and fits inside.
            height: root.vector || !parent ? implicitHeight : parent.height

            SvgPicture {
                id: drawing

                objectName: "imageVector"
                x: root.pad
                y: root.pad
                width: parent.width - 2 * root.pad
                height: parent.height - 2 * root.pad
                visible: root.vector && ready
                source: root.vector ? imageState.file : ""
            }

            Image {
                id: raster

                objectName: "imageRaster"
                x: root.pad
                y: root.pad
                width: parent.width - 2 * root.pad
                height: parent.height - 2 * root.pad
                visible: !root.vector
                source: root.vector ? "" : imageState.file
                fillMode: Image.PreserveAspectFit
                smooth: true
                mipmap: true
                asynchronous: true
            }

            FailureText {
                id: failure

                anchors.centerIn: parent
                shown: root.failed
            }
        }
    }
}
