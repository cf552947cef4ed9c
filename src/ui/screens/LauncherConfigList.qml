import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Veltrano

// The known configurations, one card each, and the ways to add one.
ColumnLayout {
    id: page

    required property LauncherScreenState launcherState

    spacing: 0

    Repeater {
        model: page.launcherState.session.configs

        delegate: ColumnLayout {
            id: entry

            required property string configId
            required property string label

            Layout.fillWidth: true
            spacing: 0

            Pane {
                Layout.fillWidth: true
                padding: 0
                Material.elevation: 2
                Material.background: LauncherLook.dravo ? "#303030" : "white"

                RowLayout {
                    anchors.left: parent.left
                    anchors.right: parent.right
                    spacing: 0

                    Button {
                        objectName: "configEntry_" + entry.configId
                        flat: true
                        Layout.fillWidth: true
                        implicitHeight: Math.max(56, contentItem.implicitHeight + 16)
                        onClicked: page.launcherState.openConfig(entry.configId)
                        contentItem: Column {
                            Text {
                                width: parent.width
                                visible: entry.label !== ""
                                text: entry.label
                                font.bold: true
                                font.pixelSize: AppStyle.fontSize(14)
                                color: LauncherLook.textColor
                                horizontalAlignment: Text.AlignHCenter
                                elide: Text.ElideRight
                            }
                            Text {
                                width: parent.width
                                text: entry.configId
                                font.pixelSize: AppStyle.fontSize(14)
                                color: LauncherLook.textColor
                                horizontalAlignment: Text.AlignHCenter
                            }
                        }
                    }
                    ConfigMenuButton {
                        configId: entry.configId
                        label: entry.label
                    }
                }
            }
            Item { implicitHeight: 10 }
        }
    }

    LauncherButton {
        caption: "Add new"
        visible: !page.launcherState.quenlorWithRegistration
        onClicked: page.launcherState.replaceWith("/launcher/getConfigId")
    }

    LauncherLabel {
        objectName: "configListEmptyText"
        visible: page.launcherState.quenlorWithRegistration && page.launcherState.session.configs.count === 0
        key: page.launcherState.session.prvBackgroundLogin ? "Please wait" : "No controllers for your account"
        horizontalAlignment: Text.AlignHCenter
    }

    LauncherButton {
        caption: "Log out"
        primary: false
        visible: page.launcherState.quenlorWithRegistration && page.launcherState.session.prvIsLoggedIn === true
        onClicked: page.launcherState.confirmLogOut()
    }

    LauncherButton {
        caption: "Log in or register"
        visible: page.launcherState.quenlorWithRegistration && page.launcherState.session.prvIsLoggedIn === false
        onClicked: page.launcherState.replaceWith("/launcher/loginOrRegister")
    }

    Item { implicitHeight: 40 }
}
