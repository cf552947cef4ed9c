import QtQuick
import Veltrano

// What a tile shows in place of a picture or document it cannot draw.
Text {
    property bool shown: false

    objectName: "documentFailure"
    visible: shown
    text: shown ? AppStyle.ts("Not available") : ""
    color: Theme.textColor
    font.pixelSize: Theme.fontSize(Theme.mFontSize)
    horizontalAlignment: Text.AlignHCenter
}
