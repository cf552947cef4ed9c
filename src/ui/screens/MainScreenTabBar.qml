import QtQuick
import QtQuick.Controls
import Veltrano

// The main screen's tab bar by the configuration's style: FULL tabs with icon
// and name, NO_TABS the tab bar image, nothing otherwise.
Item {
    id: bar

    required property MainScreenState mainState
    property bool iconAndName: false
    readonly property string style: Theme.tabBarStyle

    Component.onCompleted: if (style !== "FULL" && style !== "NO_TABS") bar.mainState.logTabBarStyle(style)

    ListView {
        id: tabs
        objectName: "tabs"
        anchors.fill: parent
        visible: bar.style === "FULL"
        orientation: ListView.Horizontal
        clip: true
        boundsBehavior: Flickable.StopAtBounds
        model: visible ? bar.mainState.screens : null
        currentIndex: bar.mainState.currentIndex
        highlightFollowsCurrentItem: true
        highlightMoveDuration: 200
        // Centred while the tabs fit, scrolling otherwise. Delayed: the margin
        // moves the tabs, and that re-measures contentWidth within the same pass.
        Binding on leftMargin {
            value: Math.max(0, (tabs.width - tabs.contentWidth) / 2)
            delayed: true
        }

        delegate: Item {
            id: tab
            required property var screen
            required property int index
            readonly property bool selected: bar.mainState.selectedIndex === index
            readonly property color itemColor: selected ? Theme.actionBarActiveItemColor
                                                        : Theme.actionBarPassiveItemColor
            readonly property bool hasIcon: screen.icon.length > 0
            readonly property bool showIcon: hasIcon
            readonly property bool showName: bar.iconAndName || !hasIcon

            objectName: "tab_" + screen.itemId
            width: content.width + 32
            height: tabs.height

            Row {
                id: content
                anchors.centerIn: parent
                spacing: tab.showIcon && tab.showName ? 5 : 0
                SvgPicture {
                    objectName: "tabIcon"
                    visible: tab.showIcon
                    width: tab.showIcon ? Theme.tabIconSize : 0
                    height: Theme.tabIconSize
                    anchors.verticalCenter: parent.verticalCenter
                    source: bar.mainState.iconUrl(tab.screen.icon)
                    tint: tab.itemColor
                }
                Label {
                    objectName: "tabName"
                    visible: tab.showName
                    anchors.verticalCenter: parent.verticalCenter
                    text: tab.screen.name
                    color: tab.itemColor
                    horizontalAlignment: Text.AlignHCenter
                    font.pixelSize: Theme.fontSize(Theme.mFontSize)
                }
            }
            Rectangle {
                objectName: "tabIndicator"
                visible: tab.selected
                anchors.bottom: parent.bottom
                width: parent.width
                height: 2
                color: Theme.actionBarActiveColor
            }
            MouseArea {
                anchors.fill: parent
                onClicked: bar.mainState.switchTo(tab.screen.itemId)
            }
        }
    }

    ExpandAndFit {
        objectName: "tabBarImage"
        visible: bar.style === "NO_TABS" && bar.mainState.tabBarImage.length > 0
        anchors.verticalCenter: parent.verticalCenter
        maxHeight: 40
        SvgPicture {
            width: implicitWidth > 0 ? implicitWidth : 200
            height: implicitHeight > 0 ? implicitHeight : 40
            svgText: bar.mainState.tabBarImage
        }
    }
}
