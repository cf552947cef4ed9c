import QtQuick
import QtQuick.Controls
import Veltrano

// The raised button of IconOnlyButton showing a spinning ring instead of an
// icon, while its action runs (circularProgressButton).
Button {
    id: control

    padding: 6
    implicitWidth: Math.max(64, implicitContentWidth + leftPadding + rightPadding)
    implicitHeight: 36

    contentItem: Item {
        implicitWidth: 24
        implicitHeight: 24

        ProgressRing {
            objectName: "buttonProgress"
            anchors.centerIn: parent
            width: Math.min(parent.width, parent.height)
            height: width
            strokeWidth: 4
            color: ButtonLook.progressColor
        }
    }

    background: RaisedButtonBackground {
        color: ButtonLook.fill
        pressed: control.down
    }
}
