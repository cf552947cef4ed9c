import QtQuick

// An indeterminate circular progress indicator: a three-quarter ring that spins.
Item {
    id: ring

    property color color: "black"
    property real strokeWidth: 4
    property bool running: visible

    implicitWidth: 48
    implicitHeight: 48

    onColorChanged: canvas.requestPaint()
    onStrokeWidthChanged: canvas.requestPaint()

    Canvas {
        id: canvas
        anchors.fill: parent
        onWidthChanged: requestPaint()
        onHeightChanged: requestPaint()
        onPaint: {
            const ctx = getContext("2d")
            ctx.reset()
            const radius = (Math.min(width, height) - ring.strokeWidth) / 2
            if (radius <= 0)
                return
            ctx.lineWidth = ring.strokeWidth
            ctx.strokeStyle = ring.color
            ctx.lineCap = "round"
            ctx.beginPath()
            ctx.arc(width / 2, height / 2, radius, 0, Math.PI * 1.5)
            ctx.stroke()
        }
    }

    RotationAnimator on rotation {
        from: 0
        to: 360
        duration: 1333
        loops: Animation.Infinite
        running: ring.running
    }
}
