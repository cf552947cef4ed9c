import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import Veltrano

// A flat button with a text (textOnlyFlatButton): filled with `color`, else the
// configuration's passive button colour; at least 88 wide, 44 when `narrow`.
// clicked is the press, pressAndHold the long press.
Button {
    id: control

    // Each of these, left undefined, takes the button's own.
    property var color: undefined
    property var textColor: undefined
    property var fontSize: undefined
    // A textStyle whose family and spacing the text takes.
    property var style: undefined
    property bool bold: false
    property bool narrow: false

    readonly property color fill: color ?? Theme.buttonPassiveInsideColor ?? "transparent"

    implicitWidth: Math.max(narrow ? 44 : 88, implicitContentWidth + leftPadding + rightPadding)
    implicitHeight: 36
    leftPadding: narrow ? 8 : 16
    rightPadding: leftPadding
    topPadding: 0
    bottomPadding: 0

    contentItem: Text {
        objectName: "buttonText"
        text: control.text
        color: control.textColor ?? Theme.contrastColor(Theme.buttonPassiveInsideColor, Theme.textColor) ?? "black"
        font.family: control.style && control.style.font ? control.style.font.family : Theme.base.fontFamily
        font.letterSpacing: control.style && control.style.font ? control.style.font.letterSpacing : 0
        font.pixelSize: Theme.fontSize(control.fontSize ?? Theme.buttonFontSize)
        font.weight: control.bold ? Font.Normal : Font.Light
        horizontalAlignment: Text.AlignHCenter
        verticalAlignment: Text.AlignVCenter
        elide: Text.ElideRight
    }

    background: Rectangle {
        objectName: "buttonFill"
        implicitHeight: 36
        radius: 3
        color: control.fill

        Rectangle {
            anchors.fill: parent
            radius: 3
            color: "#1f000000"
            visible: control.down
        }
    }
}
