import QtQuick
import QtQuick.Controls
import QtMultimedia
import Veltrano

// The camera code reader: the camera's view with a square finder, and a close
// button. The first QR code read, or the close, ends the scan (QR.scan).
Page {
    id: page

    property QrScanSession session

    objectName: "qrScannerPage"

    background: Rectangle {
        color: "black"
    }

    CaptureSession {
        camera: Camera {
            id: camera

            active: true
            focusMode: Camera.FocusModeAuto
            torchMode: Camera.TorchOff
        }
        videoOutput: output
    }

    VideoOutput {
        id: output

        anchors.fill: parent
        fillMode: VideoOutput.PreserveAspectCrop
    }

    QrFrameReader {
        videoSink: output.videoSink
        onDecoded: text => {
            if (page.session)
                page.session.finish(text);
        }
    }

    // Some cameras give up focusing: ask for auto-focus again every 200 ms.
    Timer {
        interval: 200
        repeat: true
        running: camera.active
        onTriggered: {
            camera.focusMode = Camera.FocusModeAuto;
            camera.customFocusPoint = Qt.point(0.5, 0.5);
        }
    }

    Rectangle {
        anchors.centerIn: parent
        width: Math.min(parent.width, parent.height) * 0.7
        height: width
        color: "transparent"
        border.color: "white"
        border.width: 2
        radius: 8
    }

    ToolButton {
        objectName: "qrScannerClose"
        x: 8
        y: 8
        onClicked: {
            if (page.session)
                page.session.cancel();
        }

        contentItem: Text {
            text: Icons.text("close")
            font.family: Icons.materialFamily
            font.pixelSize: 24
            color: "white"
            horizontalAlignment: Text.AlignHCenter
            verticalAlignment: Text.AlignVCenter
        }
    }

    Component.onDestruction: {
        if (session)
            session.cancel();
    }
}
