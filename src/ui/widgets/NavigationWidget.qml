import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Veltrano

// A page switcher: "〈" and "〉" step through the main screen's pages, the
// title between them opens the tile's target on a long press. Without a
// title the tile is an empty box.
Item {
    id: root

    property string itemId
    readonly property NavigationWidgetState navigationState: navigationState
    readonly property bool shown: navigationState.visible && navigationState.hasTitle

    objectName: "navigationWidget"
    implicitHeight: shown ? row.implicitHeight + 2 * Theme.widgetPadding : 0
    visible: shown

    NavigationWidgetState {
        id: navigationState

        itemId: root.itemId
    }

    RowLayout {
        id: row

        x: Theme.widgetPadding
        y: Theme.widgetPadding
        width: root.width - 2 * Theme.widgetPadding
        spacing: 0

        Button {
            objectName: "navigationLeft"
            flat: true
            text: navigationState.leftText
            font.bold: true
            implicitWidth: implicitContentWidth + leftPadding + rightPadding
            leftPadding: 12
            rightPadding: 12
            onClicked: navigationState.previousPage()
        }

        Button {
            id: titleButton

            objectName: "navigationTitle"
            Layout.fillWidth: true
            flat: true
            text: navigationState.title
            onPressAndHold: navigationState.openTarget(titleButton)
        }

        Button {
            objectName: "navigationRight"
            flat: true
            text: navigationState.rightText
            font.bold: true
            implicitWidth: implicitContentWidth + leftPadding + rightPadding
            leftPadding: 12
            rightPadding: 12
            onClicked: navigationState.nextPage()
        }
    }
}
