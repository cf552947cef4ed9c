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
    Material.background: primary ? AppStyle.primaryColor : AppStyle.launcherBackgroundColor
    Material.foreground: primary ? "white" : secondaryTextColor

    // A raised button draws its sheet through a shadow layer, which the software
    // renderer cannot draw: without the layer the sheet shows, flat.
    Binding {
        target: control.background
        property: "layer.enabled"
        value: false
        when: !Theme.shadows
    }
}
