import QtQuick
import QtQuick.Layouts
import Veltrano

// The brand portal: log in or register.
ColumnLayout {
    id: page

    required property LauncherScreenState launcherState

    spacing: 0

    LauncherButton {
        caption: "Log in"
        onClicked: page.launcherState.replaceWith("/launcher/login")
    }
    LauncherButton {
        caption: "Register"
        onClicked: page.launcherState.replaceWith("/launcher/register")
    }
    LauncherButton {
        caption: "Back"
        primary: false
        visible: page.launcherState.session.configs.count > 0
        onClicked: page.launcherState.replaceWith("/launcher/configList")
    }
}
