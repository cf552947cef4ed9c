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
    readonly property color itemColor: launcherLook ? "white" : (Theme.actionBarPassiveItemColor ?? "white")

    objectName: "floatingScreen"
    focus: true
    Material.theme: Theme.materialTheme
    background: Rectangle { color: Theme.backgroundColor ?? "white" }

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
        Material.background: root.launcherLook ? AppStyle.primaryColor : (Theme.actionBarPassiveColor ?? "black")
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
            Material.accent: root.launcherLook ? "white" : (Theme.actionBarPassiveItemColor ?? "white")
        }

        Label {
            objectName: "title"
            visible: floating.ready && !floating.isGroup
            anchors.left: backButton.right
            anchors.leftMargin: 16
            anchors.right: actions.left
            anchors.verticalCenter: parent.verticalCenter
            elide: Text.ElideRight
            text: floating.title
            color: root.itemColor
            font.pixelSize: Theme.fontSize(Theme.screenTitleFontSize)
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

    Component {
        id: widgetContents
        Rectangle {
            color: Theme.backgroundColor ?? "white"
            Label {
                objectName: "widgetTitle"
                padding: 16
                text: floating.title
                color: Theme.textColor ?? "black"
                font.pixelSize: Theme.fontSize(Theme.lFontSize)
            }
        }
    }

    footer: Rectangle {
        objectName: "connectionStrip"
        visible: floating.connectionProblem
        implicitHeight: visible ? Math.max(25 + root.safeAreaBottom, 40) : 0
        color: Theme.warningBackgroundColor ?? "red"
        Label {
            anchors.fill: parent
            anchors.bottomMargin: root.safeAreaBottom > 20 ? 10 : 0
            horizontalAlignment: Text.AlignHCenter
            verticalAlignment: Text.AlignVCenter
            text: AppStyle.ts("Connection problem")
            font.bold: true
            color: Theme.warningForegroundColor ?? "white"
        }
    }

    SideDrawer {
        id: drawer

        parent: root.Overlay.overlay
        portrait: root.height >= root.width
        drawerType: root.launcherLook ? VeltranoDrawerState.LAUNCHER : VeltranoDrawerState.MAIN
    }
}
