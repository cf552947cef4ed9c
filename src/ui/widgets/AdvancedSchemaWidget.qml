import QtQuick
import Veltrano

// A live plant schema, sized by the tile's WidgetSize: the picture fitted in
// the box, drawn away from the UI thread. A tap opens the item the host core
// finds at that place of the picture. Without a picture: an empty box.
Item {
    id: root

    property string itemId
    readonly property AdvancedSchemaWidgetState schemaState: schemaState
    readonly property bool shown: schemaState.visible && schemaState.hasSource

    objectName: "advancedSchemaWidget"
    implicitHeight: shown ? sized.implicitHeight : 0
    visible: shown

    AdvancedSchemaWidgetState {
        id: schemaState

        itemId: root.itemId
    }

    SizedWidget {
        id: sized

        width: root.width
        size: schemaState.widgetSize

        SchemaPicture {
            id: picture

            objectName: "schemaPicture"
            height: parent ? parent.height : 0
            implicitHeight: aspect > 0 ? width / aspect : 0
            source: schemaState.source
            png: schemaState.quality
            aspectRatio: schemaState.pictureAspectRatio
            onLaidOut: (size, devicePixelRatio) => schemaState.layoutSize(size, devicePixelRatio)

            TapHandler {
                onTapped: (eventPoint) => schemaState.tap(eventPoint.position, picture.paintedRect,
                                                          Qt.size(picture.width, picture.height), root)
            }
        }
    }
}
