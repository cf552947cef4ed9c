import QtQuick
import QtQuick.Layouts
import Veltrano

// Asks for the permission to notify about alarms.
ColumnLayout {
    id: page

    required property LauncherScreenState launcherState

    spacing: 0

    Text {
        Layout.fillWidth: true
        Layout.margins: 10
        text: AppStyle.ts("Veltrano needs your permission to notify you about alarms")
        color: LauncherLook.textColor
        font.pixelSize: AppStyle.fontSize(14)
        horizontalAlignment: Text.AlignHCenter
        wrapMode: Text.Wrap
    }
    LauncherButton {
        caption: "Open settings"
        visible: page.launcherState.session.notificationPermissionDenied
        primary: !page.launcherState.session.notificationSettingsOpened
        onClicked: page.launcherState.openAppSettings()
    }
    LauncherButton {
        caption: "Allow notifications"
        visible: !page.launcherState.session.notificationPermissionDenied
        onClicked: page.launcherState.allowNotifications()
    }
    LauncherButton {
        caption: "Continue"
        primary: page.launcherState.session.notificationSettingsOpened
        onClicked: page.launcherState.continueNotifications()
    }
}
