import QtQuick
import Veltrano

// A rich text of the configuration in the app's text styles; a tapped link
// opens outside the app. Hidden or without a source: an empty box.
Item {
    id: root

    property string itemId
    readonly property HtmlWidgetState htmlState: htmlState

    objectName: "htmlWidget"
    implicitHeight: htmlState.visible && htmlState.hasSource ? richText.implicitHeight + 2 * Theme.widgetPadding : 0
    visible: htmlState.visible && htmlState.hasSource

    HtmlWidgetState {
        id: htmlState

        itemId: root.itemId
        fontSize: Theme.fontSize(Theme.mFontSize)
        textColor: Theme.textColor
    }

    Text {
        id: richText

        objectName: "htmlText"
        x: Theme.widgetPadding
        y: Theme.widgetPadding
        width: root.width - 2 * Theme.widgetPadding
        textFormat: Text.RichText
        wrapMode: Text.Wrap
        text: htmlState.html
        color: Theme.textColor
        font.family: "Roboto"
        font.weight: Font.Light
        font.pixelSize: htmlState.fontSize
        onLinkActivated: link => htmlState.openLink(link)

        HoverHandler {
            cursorShape: richText.hoveredLink !== "" ? Qt.PointingHandCursor : Qt.ArrowCursor
        }
    }
}
