import QtQuick
import Veltrano

// The launcher's home: the brand's launcher logo, centred.
Rectangle {
    id: root
    color: AppStyle.launcherBackgroundColor

    LauncherScreenState { id: state }
    Component.onCompleted: state.init()

    Image {
        objectName: "launcherLogo"
        anchors.centerIn: parent
        width: Math.min(parent.width * 0.6, 280)
        height: width
        fillMode: Image.PreserveAspectFit
        source: AppStyle.launcherLogo
        sourceSize.width: width * 2
        sourceSize.height: height * 2
    }
}
