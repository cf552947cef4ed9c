import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import Veltrano

// The home of a loaded house: its fixed screens as swipeable pages under a
// tab bar, page dots and the connection-problem strip at the bottom, and the
// main drawer on the right.
Page {
    id: root

    property string route: "/main/"
    // The bottom safe-area inset of the window (Control.bottomInset is final).
    property int safeAreaBottom: 0
    readonly property alias screenState: mainState
    readonly property bool portrait: height >= width
    readonly property bool iconAndName: mainState.tabShowsIconAndName(portrait, width)

    objectName: "mainScreen"
    focus: true
    Material.theme: Theme.materialTheme
    background: Rectangle { color: Theme.backgroundColor }

    MainScreenState {
        id: mainState
        bottomInset: root.safeAreaBottom
        onLeaveApplication: Qt.quit()
        onCurrentIndexChanged: (animate) => pages.moveTo(mainState.currentIndex, animate)
    }

    Component.onCompleted: mainState.init()
    onWidthChanged: mainState.logWindowSize(width, height)
    Keys.onBackPressed: (event) => { event.accepted = true; mainState.onBackPressed(); }

    header: ToolBar {
        Material.elevation: Theme.elevation(4) // none under the software renderer
        id: appBar
        objectName: "appBar"
        height: 56
        Material.background: Theme.actionBarPassiveColor
        Material.foreground: Theme.actionBarPassiveItemColor
        Material.theme: Theme.light ? Material.Light : Material.Dark

        ToolButton {
            id: backButton
            objectName: "backButton"
            anchors.left: parent.left
            anchors.verticalCenter: parent.verticalCenter
            enabled: mainState.backEnabled
            font.family: Icons.materialFamily
            font.pixelSize: 24
            text: Icons.text("arrow_back")
            Material.foreground: !enabled ? Theme.actionBarPassiveColor
                                 : mainState.canPop ? Theme.actionBarPassiveItemColor
                                 : Theme.makeTransparent(Theme.actionBarPassiveItemColor)
            onClicked: mainState.onBackPressed()
        }

        ProgressBar {
            objectName: "loadingBar"
            visible: !mainState.ready
            indeterminate: true
            anchors.left: backButton.right
            anchors.right: menuButton.left
            anchors.verticalCenter: parent.verticalCenter
            Material.accent: Theme.actionBarActiveColor
        }

        MainScreenTabBar {
            objectName: "tabBar"
            visible: mainState.ready
            anchors.left: backButton.right
            anchors.right: menuButton.left
            anchors.top: parent.top
            anchors.bottom: parent.bottom
            mainState: mainState
            iconAndName: root.iconAndName
        }

        ToolButton {
            id: menuButton
            objectName: "menuButton"
            anchors.right: parent.right
            anchors.verticalCenter: parent.verticalCenter
            font.family: Icons.materialFamily
            font.pixelSize: 24
            text: Icons.text("menu")
            onClicked: drawer.open()
        }
    }

    ListView {
        id: pages

        function moveTo(index, animate) {
            // A swipe has already brought this page: jumping to it would cut the
            // settling flick short and let its rest carry on to the next page.
            if (index === currentIndex && (moving || dragging))
                return;
            highlightMoveDuration = animate ? 250 : 0;
            currentIndex = index;
            if (!animate)
                positionViewAtIndex(index, ListView.Beginning);
        }

        objectName: "pages"
        anchors.fill: parent
        visible: mainState.ready
        clip: true
        orientation: ListView.Horizontal
        snapMode: ListView.SnapOneItem
        highlightRangeMode: ListView.StrictlyEnforceRange
        boundsBehavior: Flickable.StopAtBounds
        // Every page stays alive, whichever is shown.
        cacheBuffer: Math.max(1, width) * Math.max(1, count)
        model: mainState.screens
        onCurrentIndexChanged: if (currentIndex >= 0 && currentIndex !== mainState.currentIndex) mainState.setCurrentIndex(currentIndex, false)
        onContentXChanged: if (width > 0) mainState.setPagePosition((contentX - originX) / width)
        delegate: FixedScreen {
            required property var screen
            width: pages.width
            height: pages.height
            page: screen
        }
    }

    footer: MainScreenBottomBar {
        mainState: mainState
        sizes: mainState.bottomBar
        bottomInset: root.safeAreaBottom
    }

    SideDrawer {
        id: drawer

        parent: root.Overlay.overlay
        portrait: root.portrait
        drawerType: VeltranoDrawerState.MAIN
    }
}
