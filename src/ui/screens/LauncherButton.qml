import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Veltrano

// A launcher page button: primary (the brand's colour, white text) or
// secondary (the launcher background, black text; white in the Dravo edition).
Button {
    id: control

    property string caption
    property bool primary: true
    // The skip button keeps black text in every edition.
    property color secondaryTextColor: LauncherLook.textColor

    objectName: "launcherButton_" + caption
    text: AppStyle.tsu(caption)
    Layout.fillWidth: true
    Layout.topMargin: 10
    implicitHeight: 48
    font.pixelSize: AppStyle.fontSize(14)
    Material.foreground: primary ? "white" : secondaryTextColor

    // The shared raised look: drawn by items, so every renderer shows it (the
    // style's own goes through a shadow layer the software renderer cannot draw).
    background: RaisedButtonBackground {
        color: control.primary ? AppStyle.primaryColor : AppStyle.launcherBackgroundColor
        pressed: control.down
    }
}
