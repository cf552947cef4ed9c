import QtQuick
import QtQuick.Controls
import Veltrano

// One line of the drawer's header.
Label {
    required property VeltranoDrawerState drawer
    property bool bold: false

    leftPadding: 16
    rightPadding: 16
    elide: Text.ElideRight
    maximumLineCount: 1
    color: drawer.isLauncher ? "white" : drawer.headerItemColor
    font.pixelSize: Theme.fontSize(Theme.lFontSize)
    font.weight: bold ? Font.Normal : Font.Light
}
