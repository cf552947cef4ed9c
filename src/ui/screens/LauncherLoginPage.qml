import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Veltrano

// The brand portal's login form.
ColumnLayout {
    id: page

    required property LauncherScreenState launcherState

    spacing: 0

    LauncherLabel { key: "Username" }
    TextField {
        objectName: "usernameInput"
        Layout.fillWidth: true
        placeholderText: AppStyle.ts("Your e-mail address")
        inputMethodHints: Qt.ImhEmailCharactersOnly | Qt.ImhNoPredictiveText | Qt.ImhNoAutoUppercase
        text: page.launcherState.usernameText
        onTextEdited: page.launcherState.usernameText = text
    }
    LauncherLabel { key: "Password" }
    LauncherPasswordField {
        objectName: "userPasswordInput"
        Layout.fillWidth: true
        placeholderText: AppStyle.ts("Your password")
        text: page.launcherState.userPasswordText
        onTextEdited: page.launcherState.userPasswordText = text
    }
    LauncherButton {
        caption: "Log in"
        onClicked: page.launcherState.login()
    }
    LauncherButton {
        caption: "Forgot password"
        primary: false
        onClicked: page.launcherState.forgotPassword()
    }
    LauncherButton {
        caption: "Back"
        primary: false
        onClicked: page.launcherState.replaceWith("/launcher/loginOrRegister")
    }
}
