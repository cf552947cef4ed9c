import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Veltrano

// One entry of the drawer: icon, title and a trailing text, as a badge when coloured.
ItemDelegate {
    id: item

    required property VeltranoDrawerState drawer
    property string title
    property string glyph
    property string iconFamily: Icons.materialFamily
    property string trailingText
    property var trailingColor: undefined
    property var trailingTextColor: undefined
    property var iconColor: undefined
    signal tapped()

    width: parent ? parent.width : implicitWidth
    height: visible ? 48 : 0
    leftPadding: 16
    rightPadding: 16
    onClicked: tapped()

    contentItem: RowLayout {
        spacing: 32
        Label {
            objectName: "entryIcon"
            visible: item.glyph.length > 0
            Layout.preferredWidth: 24
            font.family: item.iconFamily
            font.pixelSize: 24
            text: item.glyph
            color: item.iconColor ?? item.drawer.baseColor
        }
        Label {
            objectName: "entryTitle"
            Layout.fillWidth: true
            elide: Text.ElideRight
            text: item.title
            color: item.drawer.baseColor
            font.pixelSize: Theme.fontSize(Theme.listFontSize)
            font.weight: Font.Light
        }
        Rectangle {
            objectName: "entryBadge"
            visible: item.trailingText.length > 0
            readonly property bool badge: item.trailingColor !== undefined
            implicitWidth: trailing.implicitWidth + (badge ? 16 : 0)
            implicitHeight: trailing.implicitHeight + (badge ? 8 : 0)
            radius: 4
            color: badge ? item.trailingColor : "transparent"
            Label {
                id: trailing
                objectName: "entryTrailing"
                anchors.centerIn: parent
                text: item.trailingText
                color: item.trailingTextColor ?? item.drawer.baseColor
                font.pixelSize: Theme.fontSize(Theme.listFontSize)
                font.weight: Font.Light
            }
        }
    }
}
