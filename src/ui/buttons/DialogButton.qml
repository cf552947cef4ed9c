import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import Veltrano

// The flat button of every dialog's actions (Buttons.dialogButton): centred
// text, black on a light theme and white on a dark one. Dialogs take the
// configuration's theme (ConfigTheme.apply), so the button follows it.
Button {
    id: control

    property bool light: Material.theme !== Material.Dark
    // At least 20 wide instead of 88, with a tap target no taller than the button.
    property bool shrink: false
    readonly property dialogButtonStyle look: Buttons.dialogButton(light, shrink)
    // A caption of two lines ("SIMPLE\n(ODS)") shows whole: the button grows.
    readonly property bool multiLine: text.indexOf("\n") >= 0

    flat: true
    implicitWidth: Math.max(look.minWidth, implicitContentWidth + leftPadding + rightPadding)
    implicitHeight: multiLine ? Math.max(look.minHeight, implicitContentHeight + 16) : look.minHeight
    topInset: multiLine ? 0 : (look.minHeight - 36) / 2
    bottomInset: topInset
    leftPadding: 16
    rightPadding: 16
    font.pixelSize: AppStyle.fontSize(14)
    font.weight: Font.Normal
    font.capitalization: Font.MixedCase

    contentItem: Text {
        objectName: "dialogButtonText"
        text: control.text
        font: control.font
        color: control.look.textColor
        horizontalAlignment: Text.AlignHCenter
        verticalAlignment: Text.AlignVCenter
        elide: control.multiLine ? Text.ElideNone : Text.ElideRight
    }

    background: Item {
        implicitWidth: control.look.minWidth
        implicitHeight: 36
        clip: true

        Rectangle {
            anchors.fill: parent
            radius: 2
            color: control.look.highlightColor
            visible: control.down
        }

        // The splash spreads while the button is held.
        Rectangle {
            readonly property real reach: 2 * Math.sqrt(parent.width * parent.width + parent.height * parent.height)

            x: control.pressX - control.leftInset - width / 2
            y: control.pressY - control.topInset - height / 2
            width: reach
            height: reach
            radius: reach / 2
            color: control.look.splashColor
            scale: control.down ? 1 : 0
            opacity: control.down ? 1 : 0

            Behavior on scale {
                NumberAnimation {
                    duration: 300
                    easing.type: Easing.OutCubic
                }
            }
            Behavior on opacity {
                NumberAnimation {
                    duration: 200
                }
            }
        }
    }
}
