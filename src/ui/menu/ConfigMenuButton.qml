import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import Veltrano

// The menu button at the end of a configuration card: three vertical dots that
// open the configuration's actions (ConfigMenu decides which and runs them).
ToolButton {
    id: button

    // The configuration on this card ("C-..."), and the user's name for it (null: none).
    property string configId
    property var label: null

    objectName: "configMenuButton"
    implicitWidth: 48
    implicitHeight: 48
    onClicked: menu.open()

    contentItem: Text {
        objectName: "configMenuIcon"
        text: Icons.text("more_vert")
        font.family: Icons.materialFamily
        font.pixelSize: 24
        color: ConfigMenu.iconColor
        horizontalAlignment: Text.AlignHCenter
        verticalAlignment: Text.AlignVCenter
    }

    Menu {
        Material.elevation: Theme.elevation(8) // none under the software renderer
        id: menu

        objectName: "configMenu"
        Component.onCompleted: Popups.bind(menu)
        // Opens below the dots with its right edge under theirs, so it stays on the card's side.
        x: button.width - width
        y: button.height
        // As wide as the widest entry: "Connection settings" is longer in some languages.
        width: {
            let widest = 200;
            for (let i = 0; i < count; ++i) {
                const entry = itemAt(i);
                if (entry) widest = Math.max(widest, entry.implicitWidth);
            }
            return widest + leftPadding + rightPadding;
        }
        // The entries are read when the menu opens: the language may have changed since.
        property var entries: []
        onAboutToShow: entries = ConfigMenu.menuEntries(button.configId)

        background: Rectangle {
            implicitWidth: 200
            color: menu.Material.dialogColor
            radius: 2
            // Without the elevation's shadow the menu needs an edge to stand out.
            border.width: Theme.shadows ? 0 : 1
            border.color: Theme.dividerColor
        }

        Repeater {
            model: menu.entries

            MenuItem {
                id: item

                required property var modelData

                objectName: "configMenu_" + modelData.id
                height: 48
                onTriggered: ConfigMenu.choose(button, modelData.id, button.configId, button.label)

                contentItem: Row {
                    spacing: 16
                    leftPadding: 4

                    Text {
                        anchors.verticalCenter: parent.verticalCenter
                        text: Icons.text(item.modelData.icon)
                        font.family: Icons.materialFamily
                        font.pixelSize: 24
                        color: ConfigMenu.iconColor
                    }
                    Label {
                        objectName: "configMenuCaption"
                        anchors.verticalCenter: parent.verticalCenter
                        text: item.modelData.caption
                        font.pixelSize: AppStyle.fontSize(16)
                    }
                }
            }
        }
    }
}
