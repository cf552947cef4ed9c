import QtQuick
import QtQuick.Controls

// A navigator's stack with the app's page transitions: a new page fades in
// over 300 ms (ease-in), or fades in sliding upwards when `slide`; the page
// below stays still. The Navigator sets `slide` before every change.
StackView {
    id: stack

    property bool slide: false
    readonly property int duration: 300
    // The ease-in curve: cubic (0.42, 0) (1, 1).
    readonly property var easeIn: [0.42, 0.0, 1.0, 1.0, 1.0, 1.0]
    readonly property var fastOutSlowIn: [0.4, 0.0, 0.2, 1.0, 1.0, 1.0]

    pushEnter: Transition {
        NumberAnimation {
            property: "opacity"
            from: 0
            to: 1
            duration: stack.duration
            easing.type: Easing.BezierSpline
            easing.bezierCurve: stack.easeIn
        }
        NumberAnimation {
            property: "y"
            from: stack.slide ? stack.height * 0.25 : 0
            to: 0
            duration: stack.duration
            easing.type: Easing.BezierSpline
            easing.bezierCurve: stack.fastOutSlowIn
        }
    }
    // The covered page stays in place and in view until the new one is in.
    pushExit: Transition {
        PauseAnimation { duration: stack.duration }
    }
    popEnter: Transition {}
    popExit: Transition {
        NumberAnimation {
            property: "opacity"
            from: 1
            to: 0
            duration: stack.duration
            easing.type: Easing.BezierSpline
            easing.bezierCurve: stack.easeIn
        }
        NumberAnimation {
            property: "y"
            from: 0
            to: stack.slide ? stack.height * 0.25 : 0
            duration: stack.duration
        }
    }
    replaceEnter: pushEnter
    replaceExit: pushExit

    // StackView's own push/replace take their arguments as a script call, which
    // C++ cannot invoke; the Navigator calls these instead.
    function pushPage(page, properties) { return stack.push(page, properties) }
    function replacePage(page, properties) { return stack.replace(page, properties) }
    function popPage() { return stack.pop() }
    function clearPages() { stack.clear() }
}
