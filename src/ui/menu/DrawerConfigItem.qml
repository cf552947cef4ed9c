import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Veltrano

// A stored configuration in the drawer's list; the loaded one is greyed and cannot be chosen.
ItemDelegate {
    id: item

    required property VeltranoDrawerState drawer
    required property var entry
    signal tapped()

    width: parent ? parent.width : implicitWidth
    height: entry.hasLabel ? 64 : 48
    leftPadding: 16
    rightPadding: 16
    enabled: entry.enabled
    onClicked: tapped()
    background: Rectangle { color: item.entry.enabled ? "transparent" : Qt.rgba(0, 0, 0, 0.12) }

    contentItem: RowLayout {
        spacing: 16
        Item {
            Layout.preferredWidth: 40
            Layout.preferredHeight: 40
            SvgPicture {
                anchors.fill: parent
                visible: item.entry.logo.length > 0
                source: item.entry.logo
            }
        }
        Column {
            Layout.fillWidth: true
            Label {
                objectName: "configTitle"
                width: parent.width
                elide: Text.ElideRight
                text: item.entry.title
                color: item.drawer.textColor
                font.pixelSize: Theme.fontSize(Theme.listFontSize)
                font.weight: item.entry.hasLabel ? Font.Normal : Font.Light
            }
            Label {
                visible: item.entry.hasLabel
                text: item.entry.subtitle
                color: item.drawer.textColor
                font.pixelSize: Theme.fontSize(Theme.listFontSize)
            }
        }
    }
}
