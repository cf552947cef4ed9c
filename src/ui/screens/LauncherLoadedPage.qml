import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Veltrano

// Shown in place of the main screen while the app is built without it: the
// loaded configuration's name and its fixed screens.
Page {
    id: root

    property string title
    property var screens: []

    objectName: "launcherLoadedPage"
    background: Rectangle { color: AppStyle.launcherBackgroundColor }

    ColumnLayout {
        anchors.centerIn: parent
        Text {
            objectName: "loadedTitle"
            text: root.title
            font.bold: true
            font.pixelSize: AppStyle.fontSize(20)
            color: LauncherLook.textColor
            Layout.alignment: Qt.AlignHCenter
        }
        Repeater {
            model: root.screens
            delegate: Text {
                required property string modelData
                text: modelData
                color: LauncherLook.textColor
                font.pixelSize: AppStyle.fontSize(14)
                Layout.alignment: Qt.AlignHCenter
            }
        }
    }
}
