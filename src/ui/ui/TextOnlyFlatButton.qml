import QtQuick
import QtQuick.Controls
import Veltrano

// A flat button with a text (textOnlyFlatButton): filled with the
// configuration's passive button colour unless given `color`; at least 88
// wide, 44 when `narrow`. clicked is the press, pressAndHold the long press.
Button {
    id: control

    // Each of these, unless set, takes the button's own.
    property color color: ButtonLook.fill
    property color textColor: ButtonLook.textColor
    property real fontSize: ButtonLook.fontSize
    // The text takes this font's family and letter spacing; size, weight and colour are the button's.
    property font style: Qt.font({ family: Theme.base.fontFamily })
    property bool bold: false
    property bool narrow: false

    implicitWidth: Math.max(narrow ? 44 : 88, implicitContentWidth + leftPadding + rightPadding)
    implicitHeight: 36
    leftPadding: narrow ? 8 : 16
    rightPadding: leftPadding
    topPadding: 0
    bottomPadding: 0

    contentItem: Text {
        objectName: "buttonText"
        text: control.text
        color: control.textColor
        font.family: control.style.family
        font.letterSpacing: control.style.letterSpacing
        font.pixelSize: Theme.fontSize(control.fontSize)
        font.weight: control.bold ? Font.Normal : Font.Light
        horizontalAlignment: Text.AlignHCenter
        verticalAlignment: Text.AlignVCenter
        elide: Text.ElideRight
    }

    background: Rectangle {
        objectName: "buttonFill"
        implicitHeight: 36
        radius: 3
        color: control.color

        Rectangle {
            anchors.fill: parent
            radius: 3
            color: "#1f000000"
            visible: control.down
        }
    }
}
