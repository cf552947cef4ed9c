import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import Veltrano

// The root view: the window, its root navigator, the strip of a lost host
// core and the toast overlay.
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

    // Set by the start-up once the host core has answered; a new host core
    // after a lost link gets pages built anew, with the launcher as home.
    property bool pagesShown: false

    Loader {
        anchors.fill: parent
        active: window.pagesShown
        // The pages of a lost host core stay in view, but nothing reaches them.
        enabled: !HostLinkStatus.down
        sourceComponent: Item {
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
        }
    }

    HostLinkStrip {
        parent: window.Overlay.overlay
        width: parent.width
    }

    // The one toast of the window, over pages and dialogs alike.
    ToastView {
        parent: window.Overlay.overlay
        anchors.fill: parent
    }
}
