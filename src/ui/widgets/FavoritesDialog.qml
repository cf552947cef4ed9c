import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import Veltrano

// The tree of the house, where favourites are starred and unstarred.
Dialog {
    id: dialog

    property FavoritesTree tree

    objectName: "favoritesDialog"
    modal: true
    closePolicy: Popup.NoAutoClose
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
                width: nodes.width
                height: Math.max(40, title.implicitHeight + 8)

                ToolButton {
                    id: star

                    objectName: "favoriteStar"
                    x: 12 * modelData.depth
                    anchors.verticalCenter: parent.verticalCenter
                    width: 40
                    height: 40
                    icon.width: 24
                    icon.height: 24
                    icon.color: Theme.dialogItemColor ?? (Theme.light ? "black" : "white")
                    text: modelData.group ? "\u{1F4C2}" : (modelData.favorite ? "\u2605" : "\u2606")
                    font.pixelSize: 22
                    Material.foreground: icon.color
                    onClicked: dialog.tree.toggle(modelData.id)
                }

                Label {
                    id: title

                    objectName: "favoriteTitle"
                    anchors.left: star.right
                    anchors.right: expand.left
                    anchors.verticalCenter: parent.verticalCenter
                    text: modelData.title
                    wrapMode: Text.Wrap
                }

                ToolButton {
                    id: expand

                    anchors.right: parent.right
                    anchors.verticalCenter: parent.verticalCenter
                    visible: modelData.hasChildren
                    width: 40
                    height: 40
                    text: modelData.expanded ? "\u25BE" : "\u25B8"
                    font.pixelSize: 20
                    Material.foreground: Theme.dialogItemColor ?? (Theme.light ? "black" : "white")
                    onClicked: dialog.tree.toggleExpanded(modelData.row)
                }
            }
        }
    }

    footer: DialogButtonBox {
        alignment: Qt.AlignRight

        DialogButton {
            objectName: "loadDefaultButton"
            text: AppStyle.tsu("Load default")
            DialogButtonBox.buttonRole: DialogButtonBox.ActionRole
            onClicked: {
                dialog.close()
                dialog.tree.loadDefault()
            }
        }

        DialogButton {
            objectName: "closeButton"
            text: AppStyle.tsu("Close")
            DialogButtonBox.buttonRole: DialogButtonBox.RejectRole
            onClicked: dialog.close()
        }
    }
}
