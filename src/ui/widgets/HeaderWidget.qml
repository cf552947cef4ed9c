import QtQuick
import QtQuick.Controls
import Veltrano

// The header line of a group or tile: a band over the full width with the
// name centred on it, and an arrow after it when a tap leads somewhere.
Item {
    id: root

    property string itemId
    readonly property HeaderWidgetState headerState: headerState

    objectName: "headerWidget"
    implicitHeight: headerState.visible ? band.height : 0
    visible: headerState.visible

    HeaderWidgetState {
        id: headerState

        itemId: root.itemId
    }

    Rectangle {
        id: band

        width: root.width
        height: button.height
        color: headerState.backgroundColor

        Button {
            id: button

            objectName: "headerButton"
            anchors.horizontalCenter: parent.horizontalCenter
            width: Math.min(implicitWidth, band.width)
            flat: true
            enabled: headerState.hasTarget
            padding: 2
            topInset: 0
            bottomInset: 0
            leftInset: 0
            rightInset: 0
            onClicked: headerState.click(button)

            contentItem: Item {
                implicitWidth: label.implicitWidth
                implicitHeight: label.implicitHeight

                Row {
                    id: label

                    anchors.centerIn: parent
                    spacing: 4

                    Text {
                        objectName: "headerName"
                        width: Math.min(implicitWidth, band.width - button.leftPadding - button.rightPadding
                                        - (arrowText.visible ? arrowText.implicitWidth + 4 : 0))
                        text: headerState.name
                        color: headerState.labelColor
                        font.pixelSize: Theme.fontSize(Theme.headerFontSize)
                        font.bold: true
                        elide: Text.ElideRight
                        horizontalAlignment: Text.AlignHCenter
                    }

                    Text {
                        id: arrowText

                        objectName: "headerArrow"
                        visible: headerState.hasTarget
                        text: headerState.arrow
                        color: headerState.labelColor
                        font.family: headerState.arrowFont.family
                        font.pixelSize: Theme.fontSize(Theme.headerFontSize)
                    }
                }
            }

            background: Rectangle {
                radius: 3
                color: button.down ? Theme.makeTransparent(headerState.labelColor) : "transparent"
            }
        }
    }
}
