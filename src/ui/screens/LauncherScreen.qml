import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Veltrano

// One launcher page: the frame every launcher route shares (app bar, logo,
// the route's content, the loading bar). LauncherScreenState holds the page's
// inputs; its session what outlives the page and the loading.
Page {
    id: root

    property string route: "/launcher/"

    objectName: "launcherScreen"
    Material.theme: LauncherLook.dravo ? Material.Dark : Material.Light
    Material.accent: AppStyle.primaryColor
    background: Rectangle { color: AppStyle.launcherBackgroundColor }

    LauncherScreenState {
        id: launcher

        objectName: "launcherState"
        route: root.route
        view: root
    }
    Component.onCompleted: launcher.init()

    header: ToolBar {
        Material.elevation: Theme.elevation(4) // none under the software renderer
        Material.background: AppStyle.primaryColor
        Material.foreground: "white"
        height: 56

        ToolButton {
            objectName: "menuButton"
            anchors.right: parent.right
            anchors.verticalCenter: parent.verticalCenter
            font.family: Icons.materialFamily
            font.pixelSize: 24
            text: Icons.text("menu")
            onClicked: drawer.open()
        }
    }

    SideDrawer {
        id: drawer

        parent: root.Overlay.overlay
        portrait: root.height >= root.width
        drawerType: VeltranoDrawerState.LAUNCHER
    }

    footer: Rectangle {
        objectName: "launcherLoadingBar"
        height: launcher.loading ? 40 : 0.1
        color: AppStyle.launcherBackgroundColor
        clip: true

        Column {
            visible: launcher.loading
            anchors.left: parent.left
            anchors.right: parent.right
            anchors.bottom: parent.bottom
            spacing: 0

            Row {
                anchors.horizontalCenter: parent.horizontalCenter
                Text {
                    objectName: "launcherStatusText"
                    text: launcher.session.statusText
                    color: AppStyle.dark ? "white" : "black"
                    font.pixelSize: AppStyle.fontSize(14)
                }
                // Invisible, but found by automated checks of the screen.
                Text {
                    objectName: "launcherMarker"
                    text: "\u25B6\uFE0E \uD83D\uDC08"
                    color: "transparent"
                    font.pixelSize: 1
                }
            }
            Item { width: 1; height: 4 }
            ProgressBar {
                objectName: "launcherProgress"
                width: parent.width
                height: 4
                from: 0
                to: 1
                indeterminate: launcher.session.progress === undefined || launcher.session.progress === null
                value: indeterminate ? 0 : launcher.session.progress
                Material.accent: AppStyle.primaryColor
                background: Rectangle { color: AppStyle.launcherBackgroundColor }
            }
        }
    }

    Item {
        anchors.fill: parent

        Flickable {
            id: flick

            anchors.fill: parent
            contentWidth: width
            contentHeight: Math.max(height, body.implicitHeight)
            boundsBehavior: Flickable.DragAndOvershootBounds
            ScrollBar.vertical: ScrollBar {}

            ColumnLayout {
                id: body

                readonly property real padding: LauncherLook.contentPadding(flick.width)

                x: padding
                width: flick.width - 2 * padding
                y: Math.max(0, (flick.height - implicitHeight) / 2)
                spacing: 0

                Image {
                    objectName: "launcherLogo"
                    Layout.alignment: Qt.AlignHCenter
                    Layout.margins: 40
                    Layout.preferredWidth: 120
                    Layout.preferredHeight: 120
                    fillMode: Image.PreserveAspectFit
                    source: AppStyle.launcherLogo
                    sourceSize.width: 240
                    sourceSize.height: 240
                }

                Loader {
                    objectName: "launcherContent"
                    Layout.fillWidth: true
                    active: !launcher.loading
                    sourceComponent: {
                        switch (launcher.page) {
                        case "configList": return configListPage
                        case "getConfigId": return configIdPage
                        case "controllerSettings": return controllerPage
                        case "eula": return launcher.session.configNeedsEulaAccepted ? eulaPage : null
                        case "notificationSettings": return launcher.session.showNotificationSettings ? notificationPage : null
                        case "loginOrRegister": return loginOrRegisterPage
                        case "login": return loginPage
                        case "register": return registerPage
                        default: return null
                        }
                    }
                }
            }
        }
    }

    Component { id: configListPage; LauncherConfigList { launcherState: launcher } }
    Component { id: configIdPage; LauncherConfigIdPage { launcherState: launcher } }
    Component { id: controllerPage; LauncherControllerPage { launcherState: launcher } }
    Component { id: eulaPage; LauncherEulaPage { launcherState: launcher } }
    Component { id: notificationPage; LauncherNotificationPage { launcherState: launcher } }
    Component { id: loginOrRegisterPage; LauncherLoginOrRegisterPage { launcherState: launcher } }
    Component { id: loginPage; LauncherLoginPage { launcherState: launcher } }
    Component { id: registerPage; LauncherRegisterPage { launcherState: launcher } }
}
