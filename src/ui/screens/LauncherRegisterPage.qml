import QtQuick
import QtQuick.Layouts
import Veltrano

// Registration at the brand portal happens on its own page.
ColumnLayout {
    id: page

    required property LauncherScreenState launcherState

    spacing: 0

    LauncherButton {
        caption: "Manually"
        onClicked: page.launcherState.registerManually()
    }
    LauncherButton {
        caption: "Back"
        primary: false
        onClicked: page.launcherState.replaceWith("/launcher/loginOrRegister")
    }
}
