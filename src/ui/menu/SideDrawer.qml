import QtQuick
import QtQuick.Controls
import Veltrano

// The side menu of a page, from the right edge over the whole window: a new
// drawer view each time it opens, kept while its status dialog is open. It
// closes with its page's route (Popups.bind).
// Give it the window's overlay as parent: SideDrawer { parent: root.Overlay.overlay }
Drawer {
    id: drawer

    property int drawerType: VeltranoDrawerState.LAUNCHER
    property bool portrait: true
    // Set by the view, not read from it: a Loader whose "active" reads its own
    // item re-evaluates while it drops that item (a binding loop).
    property bool keepView: false

    objectName: "drawer"
    edge: Qt.RightEdge
    width: DrawerMetrics.width(portrait)
    height: parent ? parent.height : 0
    Component.onCompleted: Popups.bind(drawer)

    Loader {
        anchors.fill: parent
        active: drawer.visible || drawer.keepView
        sourceComponent: Component {
            VeltranoDrawer {
                drawerType: drawer.drawerType
                onCloseRequested: drawer.close()
                onBusyChanged: drawer.keepView = busy
            }
        }
    }
}
