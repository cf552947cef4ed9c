import QtQuick
import QtQuick.Layouts
import Veltrano

// The configuration's licence agreement: read it, then accept or decline.
ColumnLayout {
    id: page

    required property LauncherScreenState launcherState

    spacing: 0

    Text {
        objectName: "eulaDescription"
        Layout.fillWidth: true
        Layout.margins: 10
        text: page.launcherState.session.eulaDescription
        color: LauncherLook.textColor
        font.pixelSize: AppStyle.fontSize(14)
        horizontalAlignment: Text.AlignHCenter
        wrapMode: Text.Wrap
    }
    LauncherButton {
        caption: "View"
        primary: !page.launcherState.session.eulaSeen
        onClicked: page.launcherState.viewEula()
    }
    LauncherButton {
        caption: "Accept"
        primary: page.launcherState.session.eulaSeen
        onClicked: page.launcherState.acceptEula()
    }
    LauncherButton {
        caption: "Do not accept"
        primary: false
        onClicked: page.launcherState.declineEula()
    }
}
