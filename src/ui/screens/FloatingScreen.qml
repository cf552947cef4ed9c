import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import Veltrano

// One item over everything: a group with its own navigator, or a widget at
// full size. Looks like the launcher while no main screen is on display.
Page {
    id: root

    property string itemId
    property int safeAreaBottom: 0
    readonly property bool launcherLook: floating.launcherLook
    readonly property color itemColor: launcherLook ? "white" : Theme.actionBarPassiveItemColor

    objectName: "floatingScreen"
    focus: true
    Material.theme: Theme.materialTheme
    background: Rectangle { color: Theme.backgroundColor }

    FloatingScreenState {
        id: floating
        itemId: root.itemId
        onCloseRequested: if (root.StackView.view) root.StackView.view.pop()
    }

    Component.onCompleted: floating.init()
    Keys.onBackPressed: (event) => { event.accepted = true; floating.onBackPressed(); }

    header: ToolBar {
        Material.elevation: Theme.elevation(4) // none under the software renderer
        objectName: "appBar"
        height: 56
        Material.background: root.launcherLook ? AppStyle.primaryColor : Theme.actionBarPassiveColor
        Material.foreground: root.itemColor
        Material.theme: root.launcherLook || !Theme.light ? Material.Dark : Material.Light

        ToolButton {
            id: backButton
            objectName: "backButton"
            visible: floating.showBackButton
            width: visible ? implicitWidth : 0
            anchors.left: parent.left
            anchors.verticalCenter: parent.verticalCenter
            font.family: Icons.materialFamily
            font.pixelSize: 24
            text: Icons.text("arrow_back")
            onClicked: floating.onBackPressed()
        }

        ProgressBar {
            objectName: "loadingBar"
            visible: !floating.ready
            indeterminate: true
            anchors.left: backButton.right
            anchors.right: actions.left
            anchors.verticalCenter: parent.verticalCenter
            Material.accent: root.launcherLook ? "white" : Theme.actionBarPassiveItemColor
        }

        // The title the tile factory gives for a widget shown full screen.
        Loader {
            objectName: "title"
            active: floating.ready && floating.screenTitle !== undefined
            anchors.left: backButton.right
            anchors.right: actions.left
            anchors.verticalCenter: parent.verticalCenter
            clip: true
            sourceComponent: WidgetView { view: floating.screenTitle }
        }

        Row {
            id: actions
            anchors.right: parent.right
            anchors.verticalCenter: parent.verticalCenter
            ToolButton {
                objectName: "closeButton"
                visible: floating.showCloseButton
                font.family: Icons.materialFamily
                font.pixelSize: 24
                text: Icons.text("close")
                onClicked: floating.closeRequested()
            }
            ToolButton {
                objectName: "menuButton"
                font.family: Icons.materialFamily
                font.pixelSize: 24
                text: Icons.text("menu")
                onClicked: drawer.open()
            }
        }
    }

    Loader {
        objectName: "contents"
        anchors.fill: parent
        active: floating.ready
        sourceComponent: floating.isGroup ? groupContents : widgetContents
    }

    Component {
        id: groupContents
        FixedScreen { page: floating.screen }
    }

    // A widget item at full size: a scheduler fills the screen; any other
    // tile's views stand in a scrolling column, with room below the last.
    Component {
        id: widgetContents
        Rectangle {
            color: Theme.backgroundColor
            Loader {
                anchors.fill: parent
                sourceComponent: floating.scrolls ? widgetColumn : floating.views.length > 0 ? widgetAlone : null
            }
        }
    }

    Component {
        id: widgetAlone
        WidgetView {
            objectName: "fullScreenWidget"
            view: floating.views[0]
        }
    }

    Component {
        id: widgetColumn
        UniversalScrollbar {
            Flickable {
                objectName: "widgetColumn"
                anchors.fill: parent
                clip: true
                boundsBehavior: Flickable.DragAndOvershootBounds
                contentWidth: width
                contentHeight: column.implicitHeight
                Column {
                    id: column
                    width: parent.width
                    Repeater {
                        model: floating.views
                        WidgetView {
                            required property var modelData
                            view: modelData
                            width: column.width
                        }
                    }
                    Item {
                        width: 1
                        height: root.safeAreaBottom + 10
                    }
                }
            }
        }
    }

    // The action button a widget item brings to the screen that shows it.
    Loader {
        objectName: "fab"
        active: floating.ready && floating.fab !== undefined
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        anchors.margins: 16
        z: 1
        sourceComponent: WidgetView { view: floating.fab }
    }

    footer: Rectangle {
        objectName: "connectionStrip"
        visible: floating.connectionProblem
        implicitHeight: visible ? Math.max(25 + root.safeAreaBottom, 40) : 0
        color: Theme.warningBackgroundColor
        Label {
            anchors.fill: parent
            anchors.bottomMargin: root.safeAreaBottom > 20 ? 10 : 0
            horizontalAlignment: Text.AlignHCenter
            verticalAlignment: Text.AlignVCenter
            text: AppStyle.ts("Connection problem")
            font.bold: true
            color: Theme.warningForegroundColor
        }
    }

    SideDrawer {
        id: drawer

        parent: root.Overlay.overlay
        portrait: root.height >= root.width
        drawerType: root.launcherLook ? VeltranoDrawerState.LAUNCHER : VeltranoDrawerState.MAIN
    }
}
