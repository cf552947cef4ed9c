import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import Veltrano

// A settings route's page until its section exists: the route's title in the
// app bar, a back button, nothing else.
Page {
    id: page

    property string route
    // `title` is the page's own (Page has one).

    objectName: "routeTitlePage"
    background: Rectangle { color: Theme.backgroundColor }

    header: ToolBar {
        Material.elevation: Theme.elevation(4) // none under the software renderer
        Material.background: Theme.actionBarPassiveColor
        Material.foreground: Theme.actionBarPassiveItemColor
        Row {
            anchors.verticalCenter: parent.verticalCenter
            spacing: 8
            ToolButton {
                objectName: "backButton"
                font.family: Icons.materialFamily
                font.pixelSize: 24
                text: Icons.text("arrow_back")
                onClicked: page.StackView.view.pop()
            }
            Label {
                objectName: "routeTitle"
                anchors.verticalCenter: parent.verticalCenter
                text: page.title
                font.pixelSize: Theme.fontSize(Theme.lFontSize)
            }
        }
    }
}
