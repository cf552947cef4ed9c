import QtQuick

// The raised look of the shared buttons: a fill with corners of radius 3 on a
// soft shadow, darker while pressed.
Item {
    id: background

    property color color: "#e0e0e0"
    property bool pressed: false

    implicitWidth: 64
    implicitHeight: 36

    Rectangle {
        anchors.fill: parent
        anchors.topMargin: 1
        anchors.bottomMargin: -2
        radius: 4
        color: "#33000000"
    }

    Rectangle {
        objectName: "buttonFill"
        anchors.fill: parent
        radius: 3
        color: background.color

        Rectangle {
            anchors.fill: parent
            radius: 3
            color: "#1f000000"
            visible: background.pressed
        }
    }
}
