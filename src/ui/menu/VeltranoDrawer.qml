import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Veltrano

// The side menu: header, floating screens of the menu and the fixed entries,
// or the configuration list after a tap on the main drawer's header.
Rectangle {
    id: root

    property int drawerType: VeltranoDrawerState.LAUNCHER
    readonly property alias menuState: drawerState
    // The status dialog is open: it needs this view's state (its timer), so the
    // view stays after the drawer has closed.
    readonly property bool busy: drawerState.statusShown
    signal closeRequested()

    objectName: "veltranoDrawer"
    color: drawerState.surfaceColor
    Behavior on color { ColorAnimation { duration: 200 } }

    VeltranoDrawerState {
        id: drawerState
        drawerType: root.drawerType
        view: root
        onCloseRequested: root.closeRequested()
    }
    Component.onCompleted: drawerState.init()

    ColumnLayout {
        anchors.fill: parent
        spacing: 0

        Rectangle {
            objectName: "drawerHeader"
            Layout.fillWidth: true
            implicitHeight: header.implicitHeight
            color: drawerState.headerColor

            MouseArea {
                anchors.fill: parent
                enabled: drawerState.isMain
                onClicked: drawerState.tapHeader()
                onPressAndHold: drawerState.longPressHeader()
            }

            Column {
                id: header
                width: parent.width
                Item { width: 1; height: drawerState.showAppInfoHeader ? (drawerState.isMain ? 20 : 30) : 0 }
                DrawerText {
                    objectName: "appName"
                    visible: drawerState.showAppInfoHeader
                    drawer: drawerState
                    text: drawerState.appName
                    bold: true
                }
                DrawerText {
                    objectName: "version"
                    visible: drawerState.showAppInfoHeader
                    drawer: drawerState
                    text: drawerState.version
                }
                Item { width: 1; height: drawerState.isMain ? 5 : 0 }
                RowLayout {
                    objectName: "configHeader"
                    visible: drawerState.isMain
                    width: parent.width
                    spacing: 16
                    Item { Layout.preferredWidth: 0 }
                    Item {
                        Layout.preferredWidth: 40
                        Layout.preferredHeight: 40
                        SvgPicture {
                            anchors.fill: parent
                            visible: String(drawerState.customerLogo).length > 0
                            source: drawerState.customerLogo
                        }
                    }
                    Column {
                        Layout.fillWidth: true
                        Label {
                            objectName: "configTitle"
                            width: parent.width
                            elide: Text.ElideRight
                            text: drawerState.configTitle
                            color: drawerState.headerItemColor
                            font.pixelSize: Theme.fontSize(Theme.listFontSize)
                            font.weight: drawerState.configHasLabel ? Font.Normal : Font.Light
                        }
                        Label {
                            visible: drawerState.configHasLabel
                            text: drawerState.configSubtitle
                            color: drawerState.headerItemColor
                            font.pixelSize: Theme.fontSize(Theme.listFontSize)
                        }
                    }
                    Label {
                        objectName: "expandArrow"
                        Layout.rightMargin: 16
                        topPadding: drawerState.quenlorDrawer ? 20 : 0
                        font.family: Icons.materialFamily
                        font.pixelSize: 24
                        text: Icons.text(drawerState.expanded ? "arrow_drop_up" : "arrow_drop_down")
                        color: drawerState.headerItemColor
                    }
                }
                Item { width: 1; height: drawerState.showAppInfoHeader ? (drawerState.isMain ? 20 : 30) : 0 }
            }
        }

        Rectangle {
            visible: drawerState.isMain && drawerState.quenlorDrawer
            Layout.fillWidth: true
            implicitHeight: 1
            color: Theme.dividerColor
        }
        Item {
            visible: !drawerState.quenlorDrawer || !drawerState.isMain
            implicitHeight: 10
        }

        UniversalScrollbar {
            Layout.fillWidth: true
            Layout.fillHeight: true
            Flickable {
                anchors.fill: parent
                contentWidth: width
                contentHeight: list.height
                clip: true
                boundsBehavior: Flickable.StopAtBounds

                Column {
                    id: list
                    width: parent.width

                    // The configuration list.
                    DrawerItem {
                        objectName: "configsManage"
                        visible: drawerState.expanded
                        drawer: drawerState
                        title: AppStyle.ts("Manage configurations")
                        glyph: Icons.text("list")
                        iconColor: drawerState.quenlorDrawer ? "transparent" : undefined
                        onTapped: drawerState.activate("manageConfigurations")
                    }
                    Repeater {
                        model: drawerState.expanded ? drawerState.configEntries : []
                        delegate: DrawerConfigItem {
                            required property var modelData
                            objectName: "config_" + modelData.id
                            drawer: drawerState
                            entry: modelData
                            onTapped: drawerState.chooseConfig(modelData.id)
                        }
                    }
                    DrawerItem {
                        objectName: "configsBack"
                        visible: drawerState.expanded && !drawerState.quenlorDrawer
                        drawer: drawerState
                        title: AppStyle.ts("Back")
                        glyph: Icons.text("arrow_upward")
                        onTapped: drawerState.tapHeader()
                    }

                    // The menu.
                    Repeater {
                        model: drawerState.expanded ? [] : drawerState.floatingEntries
                        delegate: DrawerItem {
                            required property var modelData
                            objectName: "floating_" + modelData.id
                            drawer: drawerState
                            title: modelData.name
                            glyph: modelData.icon
                            onTapped: drawerState.openFloatingScreen(modelData.id)
                        }
                    }
                    Rectangle {
                        objectName: "floatingDivider"
                        visible: !drawerState.expanded && drawerState.floatingEntries.length > 0
                        width: parent.width
                        height: 1
                        color: Theme.dividerColor
                    }
                    Repeater {
                        model: drawerState.expanded ? [] : drawerState.entries
                        delegate: DrawerItem {
                            required property var modelData
                            objectName: "entry_" + modelData.key
                            drawer: drawerState
                            title: modelData.title
                            glyph: modelData.icon
                            iconFamily: modelData.iconFamily
                            trailingText: modelData.trailing
                            trailingColor: modelData.badge ? Theme.warningBackgroundColor : undefined
                            trailingTextColor: modelData.badge ? Theme.warningForegroundColor : undefined
                            onTapped: drawerState.activate(modelData.key)
                        }
                    }
                    Item { width: 1; height: 10 }
                }
            }
        }
    }
}
