import QtQuick
import QtQuick.Layouts
import Veltrano

// A caption or text line of a launcher page, legible on the launcher background.
Text {
    property string key

    text: AppStyle.ts(key)
    color: LauncherLook.textColor
    font.pixelSize: AppStyle.fontSize(14)
    wrapMode: Text.Wrap
    Layout.fillWidth: true
    Layout.topMargin: 10
}
