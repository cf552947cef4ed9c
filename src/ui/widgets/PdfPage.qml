import QtQuick
import Veltrano

// One page of a PDF document, rendered from the file off the UI thread and
// fitted inside. Pinch zooms from 1 to 3 (springing back from as little as
// 0.75); a double tap steps the zoom 1 → 2 → 3 → 1 about the tapped point.
// At zoom 1 the page does not pan, so a swipe turns the page.
Item {
    id: root

    required property PdfWidgetState pdfState
    property url file
    property int page: 0
    readonly property real zoom: flick.zoom
    // The point of the view that stays put while the zoom animates.
    property point zoomFocus: Qt.point(width / 2, height / 2)
    property real pinchStart: 1
    property real animatedZoom: 1

    objectName: "pdfPageView"
    clip: true

    // Zooms about `at` (a point of the view), within what a pinch may reach.
    function zoomTo(value, at) {
        const z = Math.max(pdfState.bounceMinZoom, Math.min(pdfState.maxZoom, value))
        const ratio = z / flick.zoom
        const x = (flick.contentX + at.x) * ratio - at.x
        const y = (flick.contentY + at.y) * ratio - at.y
        flick.zoom = z
        flick.contentX = x
        flick.contentY = y
    }
    // A point of the page (its content) as a point of the view.
    function inView(p) {
        return Qt.point(p.x - flick.contentX, p.y - flick.contentY)
    }
    function stepTo(value, at) {
        zoomFocus = at
        zoomAnimation.from = flick.zoom
        zoomAnimation.to = value
        zoomAnimation.restart()
    }

    onAnimatedZoomChanged: if (zoomAnimation.running) zoomTo(animatedZoom, zoomFocus)

    Flickable {
        id: flick

        property real zoom: 1

        anchors.fill: parent
        contentWidth: width * zoom
        contentHeight: height * zoom
        interactive: zoom > 1
        // Not zoomed, it takes no touch at all, so a swipe turns the page.
        enabled: interactive
        boundsBehavior: Flickable.StopAtBounds

        // Paper under the page: a document leaves its background to the reader.
        Rectangle {
            x: (pageImage.width - pageImage.paintedWidth) / 2
            y: (pageImage.height - pageImage.paintedHeight) / 2
            width: pageImage.paintedWidth
            height: pageImage.paintedHeight
            color: "white"
            visible: pageImage.status === Image.Ready
        }

        Image {
            id: pageImage

            objectName: "pdfPage"
            width: flick.contentWidth
            height: flick.contentHeight
            source: root.file
            currentFrame: root.page
            // Rendered once, sharp enough to zoom into; zooming only scales it.
            sourceSize.width: Math.min(2048, Math.max(1, root.width * 2))
            sourceSize.height: Math.min(2048, Math.max(1, root.height * 2))
            fillMode: Image.PreserveAspectFit
            asynchronous: true
            smooth: true
            mipmap: true

            // While zoomed the page pans, and takes the touches before any handler around it.
            TapHandler {
                onDoubleTapped: (point, button) => root.stepTo(root.pdfState.nextZoom(flick.zoom), root.inView(point.position))
            }
        }
    }

    PinchHandler {
        target: null
        onActiveChanged: {
            if (active) {
                zoomAnimation.stop()
                root.pinchStart = flick.zoom
            } else if (flick.zoom < root.pdfState.minZoom) {
                root.stepTo(root.pdfState.minZoom, centroid.position)
            } else {
                flick.returnToBounds()
            }
        }
        onActiveScaleChanged: if (active) root.zoomTo(root.pinchStart * activeScale, centroid.position)
    }

    // Not zoomed (the page's own handler takes over once it pans).
    TapHandler {
        enabled: !flick.interactive
        onDoubleTapped: (point, button) => root.stepTo(root.pdfState.nextZoom(flick.zoom), point.position)
    }

    NumberAnimation {
        id: zoomAnimation

        target: root
        property: "animatedZoom"
        duration: 300
        easing.type: Easing.OutCubic
        onFinished: {
            root.zoomTo(to, root.zoomFocus)
            flick.returnToBounds()
        }
    }
}
