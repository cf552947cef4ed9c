import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import Veltrano

// The root view: the window, its root navigator and the toast overlay.
ApplicationWindow {
    id: window
    width: 420
    height: 800
    visible: true
    title: AppStyle.appName

    // The root theme follows the brand only; dialogs take the configuration's.
    Material.theme: AppStyle.rootTheme.materialTheme
    Material.primary: AppStyle.rootTheme.primaryColor
    Material.accent: AppStyle.rootTheme.accentColor
    font.family: AppStyle.rootTheme.fontFamily
    font.pixelSize: AppStyle.fontSize(12)

    Component.onCompleted: Theme.trackWindow(window)

    StackView {
        id: rootStack
        objectName: "rootStack"
        anchors.fill: parent
        initialItem: LauncherScreen {}
    }

    Navigator {
        id: rootNavigator
        view: rootStack
        Component.onCompleted: makeRoot()
    }

    // The one toast of the window.
    Rectangle {
        objectName: "toast"
        visible: Toast.shown
        z: 1000
        color: Toast.background
        radius: 4
        anchors.horizontalCenter: parent.horizontalCenter
        y: Toast.atTop ? 48 : parent.height - height - 48
        width: Math.min(toastText.implicitWidth + 32, parent.width - 32)
        height: toastText.implicitHeight + 20

        Text {
            id: toastText
            anchors.centerIn: parent
            width: Math.min(implicitWidth, window.width - 64)
            wrapMode: Text.Wrap
            horizontalAlignment: Text.AlignHCenter
            color: Toast.foreground
            text: Toast.text
            font.pixelSize: AppStyle.fontSize(14)
        }
        MouseArea {
            anchors.fill: parent
            onClicked: Toast.dismiss()
        }
    }
}
