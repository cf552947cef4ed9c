import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import Veltrano

// The tree of the house, where favourites are starred and unstarred.
// Delegates and inner components read this view by id.
// qmllint disable unqualified
Dialog {
    Material.elevation: Theme.elevation(24) // none under the software renderer
    id: dialog

    property FavoritesTree tree

    objectName: "favoritesDialog"
    modal: true
    Overlay.modal: ModalDim {}
    closePolicy: Popup.CloseOnEscape // not by a tap outside; by back and Escape
    anchors.centerIn: parent
    width: Math.min(560, Math.max(0, (parent ? parent.width : 400) - 40))
    height: Math.max(0, (parent ? parent.height : 600) - 80)
    title: AppStyle.ts("Select favorites")

    background: Rectangle {
        color: dialog.Material.dialogColor
        radius: 2
    }

    UniversalScrollbar {
        anchors.fill: parent

        ListView {
            id: nodes

            objectName: "favoritesTree"
            anchors.fill: parent
            clip: true
            model: dialog.tree ? dialog.tree.nodes : []
            boundsBehavior: Flickable.StopAtBounds

            delegate: Item {
                id: node

                required property var modelData

                width: ListView.view.width
                height: Math.max(40, title.implicitHeight + 8)

                ToolButton {
                    id: star

                    objectName: "favoriteStar"
                    x: 12 * node.modelData.depth
                    anchors.verticalCenter: parent.verticalCenter
                    width: 40
                    height: 40
                    icon.width: 24
                    icon.height: 24
                    icon.color: Theme.dialogItemColor
                    text: node.modelData.group ? "\u{1F4C2}" : (node.modelData.favorite ? "\u2605" : "\u2606")
                    font.pixelSize: 22
                    Material.foreground: icon.color
                    onClicked: dialog.tree.toggle(node.modelData.id)
                }

                Label {
                    id: title

                    objectName: "favoriteTitle"
                    anchors.left: star.right
                    anchors.right: expand.left
                    anchors.verticalCenter: parent.verticalCenter
                    text: node.modelData.title
                    wrapMode: Text.Wrap
                }

                ToolButton {
                    id: expand

                    anchors.right: parent.right
                    anchors.verticalCenter: parent.verticalCenter
                    visible: node.modelData.hasChildren
                    width: 40
                    height: 40
                    text: node.modelData.expanded ? "\u25BE" : "\u25B8"
                    font.pixelSize: 20
                    Material.foreground: Theme.dialogItemColor
                    onClicked: dialog.tree.toggleExpanded(node.modelData.row)
                }
            }
        }
    }

    footer: DialogButtonBox {
        alignment: Qt.AlignRight

        DialogButton {
            objectName: "loadDefaultButton"
            text: AppStyle.tsu("Load default")
            onClicked: {
                dialog.close()
                dialog.tree.loadDefault()
            }
        }

        DialogButton {
            objectName: "closeButton"
            text: AppStyle.tsu("Close")
            onClicked: dialog.close()
        }
    }
}
