import QtQuick
import QtQuick.Controls
import Veltrano

// Page dots over the connection-problem strip; nothing when neither is shown.
Rectangle {
    id: bottomBar

    required property MainScreenState mainState
    required property var sizes
    property int bottomInset: 0

    objectName: "bottomBar"
    visible: sizes.height > 0
    implicitHeight: sizes.height
    color: bottomBar.mainState.connectionProblem ? Theme.warningBackgroundColor
                                            : Theme.backgroundColor

    Column {
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.top: parent.top

        Rectangle {
            objectName: "dots"
            visible: bottomBar.sizes.dotsHeight > 0
            width: parent.width
            height: bottomBar.sizes.dotsHeight
            color: Theme.backgroundColor
            Row {
                anchors.horizontalCenter: parent.horizontalCenter
                Repeater {
                    model: bottomBar.mainState.screens
                    delegate: Item {
                        required property var screen
                        required property int index
                        width: 22
                        height: 17
                        Rectangle {
                            objectName: "dot"
                            x: 5
                            y: 5
                            width: 12
                            height: 12
                            radius: 6
                            color: bottomBar.mainState.selectedIndex === index
                                   ? bottomBar.mainState.dotsColor
                                   : Qt.rgba(bottomBar.mainState.dotsColor.r, bottomBar.mainState.dotsColor.g,
                                             bottomBar.mainState.dotsColor.b, 128 / 255)
                            Behavior on color { ColorAnimation { duration: 200 } }
                        }
                        MouseArea {
                            anchors.fill: parent
                            onClicked: bottomBar.mainState.switchTo(screen.itemId)
                        }
                    }
                }
            }
        }

        Item {
            objectName: "connectionStrip"
            visible: bottomBar.sizes.stripHeight > 0
            width: parent.width
            height: bottomBar.sizes.stripHeight
            Label {
                anchors.fill: parent
                anchors.bottomMargin: bottomBar.bottomInset > 20 ? 10 : 0
                horizontalAlignment: Text.AlignHCenter
                verticalAlignment: Text.AlignVCenter
                text: AppStyle.ts("Connection problem")
                font.bold: true
                color: Theme.warningForegroundColor
            }
        }
    }
}
