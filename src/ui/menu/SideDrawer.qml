import QtQuick
import QtQuick.Controls
import Veltrano

// The side menu of a page, from the right edge over the whole window: a new
// drawer view each time it opens, kept while one of its dialogs is open.
// Give it the window's overlay as parent: SideDrawer { parent: root.Overlay.overlay }
Drawer {
    id: drawer

    property int drawerType: VeltranoDrawerState.LAUNCHER
    property bool portrait: true

    objectName: "drawer"
    edge: Qt.RightEdge
    width: DrawerMetrics.width(portrait)
    height: parent ? parent.height : 0

    Loader {
        anchors.fill: parent
        active: drawer.visible || (item !== null && (item as VeltranoDrawer).busy)
        sourceComponent: Component {
            VeltranoDrawer {
                drawerType: drawer.drawerType
                onCloseRequested: drawer.close()
            }
        }
    }
}
