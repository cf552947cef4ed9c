import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import Veltrano

// Every settings page: an app bar (back, the title or a loading bar, the
// menu) over the route's rows. In the launcher's look while no main screen
// is on display.
Page {
    id: root

    property string route
    property int safeAreaBottom: 0
    readonly property SettingsScreenState settings: settingsState
    readonly property bool launcherLook: settingsState.launcher
    readonly property color itemColor: launcherLook ? "white" : Theme.actionBarPassiveItemColor

    objectName: "settingsScreen"
    focus: true
    Material.theme: Theme.materialTheme
    background: Rectangle { color: Theme.backgroundColor }

    SettingsScreenState {
        id: settingsState
        route: root.route
        view: root
        onCloseRequested: if (root.StackView.view) root.StackView.view.pop()
    }

    Component.onCompleted: settingsState.init()
    Keys.onBackPressed: (event) => { event.accepted = true; settingsState.back(); }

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
            anchors.left: parent.left
            anchors.verticalCenter: parent.verticalCenter
            font.family: Icons.materialFamily
            font.pixelSize: 24
            text: Icons.text("arrow_back")
            onClicked: settingsState.back()
        }

        ProgressBar {
            objectName: "loadingBar"
            visible: settingsState.loading
            indeterminate: true
            anchors.left: backButton.right
            anchors.right: menuButton.left
            anchors.verticalCenter: parent.verticalCenter
            Material.accent: root.itemColor
        }

        Label {
            objectName: "settingsTitle"
            visible: !settingsState.loading
            anchors.left: backButton.right
            anchors.right: menuButton.left
            anchors.verticalCenter: parent.verticalCenter
            elide: Text.ElideRight
            text: settingsState.title
            color: root.itemColor
            font.bold: true
            font.pixelSize: Theme.fontSize(Theme.screenTitleFontSize)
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

    UniversalScrollbar {
        anchors.fill: parent
        Flickable {
            objectName: "settingsList"
            anchors.fill: parent
            clip: true
            contentWidth: width
            contentHeight: column.implicitHeight
            boundsBehavior: Flickable.StopAtBounds

            Column {
                id: column
                width: parent.width

                Repeater {
                    model: settingsState.items
                    delegate: Column {
                        id: row
                        required property var modelData
                        required property int index
                        width: column.width

                        Rectangle {
                            visible: row.index > 0
                            width: parent.width
                            height: 1
                            color: Theme.dividerColor
                        }
                        SettingsItem {
                            objectName: "settingsRow_" + row.index
                            width: parent.width
                            title: row.modelData.title
                            subtitle: row.modelData.subtitle
                            iconText: row.modelData.icon
                            iconFamily: row.modelData.iconFamily
                            subtitleLines: 3
                            topPadding: 2
                            bottomPadding: 2
                            enabled: row.modelData.tappable
                            leading: row.modelData.resource.length > 0 ? resourceLeading : null
                            onClicked: settingsState.tap(row.index)

                            Component {
                                id: resourceLeading
                                ResourceIcon {
                                    resourceId: row.modelData.resource
                                    color: Theme.textColor
                                    width: 24
                                    height: 24
                                }
                            }
                        }
                    }
                }
                Item {
                    width: 1
                    height: root.safeAreaBottom + 10
                }
            }
        }
    }

    SideDrawer {
        id: drawer

        parent: root.Overlay.overlay
        portrait: root.height >= root.width
        drawerType: root.launcherLook ? VeltranoDrawerState.LAUNCHER : VeltranoDrawerState.MAIN
    }
}
