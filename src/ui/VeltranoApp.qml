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

    PageStack {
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

    // The one toast of the window, over pages and dialogs alike.
    ToastView {
        parent: window.Overlay.overlay
        anchors.fill: parent
    }
}
