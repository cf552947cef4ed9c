import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Veltrano

// One settings row: at the start `leading` (a component) or else the glyph
// `icon` of `iconFamily` in the text colour, then the bold title and, when
// there is one, the subtitle in the text colour at alpha 160. A tap emits
// `clicked`; a row nobody taps is disabled so it shows no press.
ItemDelegate {
    id: row

    property string title
    property string subtitle
    property string iconText
    property string iconFamily: Icons.materialFamily
    property Component leading: null
    property color textColor: Theme.textColor
    property color subtitleColor: Qt.rgba(textColor.r, textColor.g, textColor.b, 160 / 255)
    property int titleSize: Theme.listFontSize
    property int subtitleSize: Theme.mFontSize
    property int titleLines: 1
    property int subtitleLines: 1

    leftPadding: 16
    rightPadding: 16
    topPadding: 8
    bottomPadding: 8
    implicitHeight: Math.max(subtitle.length > 0 ? 72 : 56, implicitContentHeight + topPadding + bottomPadding)

    Accessible.name: title

    contentItem: RowLayout {
        spacing: 16

        Item {
            Layout.preferredWidth: 24
            Layout.preferredHeight: 24
            Layout.alignment: Qt.AlignVCenter

            Loader {
                anchors.fill: parent
                sourceComponent: row.leading
            }

            Text {
                objectName: "settingsItemIcon"
                anchors.centerIn: parent
                visible: row.leading === null
                text: row.iconText
                color: row.textColor
                font.family: row.iconFamily
                font.pixelSize: 24
            }
        }

        Column {
            Layout.fillWidth: true
            Layout.alignment: Qt.AlignVCenter
            spacing: 2

            Text {
                objectName: "settingsItemTitle"
                width: parent.width
                text: row.title
                color: row.textColor
                font.bold: true
                font.pixelSize: Theme.fontSize(row.titleSize)
                wrapMode: Text.Wrap
                maximumLineCount: row.titleLines
                elide: Text.ElideRight
            }

            Text {
                objectName: "settingsItemSubtitle"
                width: parent.width
                visible: row.subtitle.length > 0
                text: row.subtitle
                color: row.subtitleColor
                font.pixelSize: Theme.fontSize(row.subtitleSize)
                wrapMode: Text.Wrap
                maximumLineCount: row.subtitleLines
                elide: Text.ElideRight
            }
        }
    }
}
