import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Veltrano

// The dial time picker (TimePicker::show): a header with the hour and minute
// (tap to pick which the dial sets) and, on the 12-hour dial, AM/PM; the dial;
// and "CANCEL", "--:--", "OK". Portrait puts the header above the dial,
// landscape beside it.
Popup {
    id: popup

    property TimePickerState state
    readonly property bool landscape: parent ? parent.width > parent.height : false
    readonly property bool light: Theme.light
    readonly property color headerColor: light ? Theme.base.primaryColor : "#616161"
    readonly property color headerText: "white"
    readonly property color accent: light ? Theme.base.primaryColor : Theme.base.accentColor

    objectName: "timePickerDialog"
    modal: true
    Overlay.modal: ModalDim {}
    anchors.centerIn: parent
    width: landscape ? 512 : 328
    height: landscape ? 316 : 496
    padding: 0
    // The dialog draws its own surface; the popup itself stays transparent.
    background: Item {}

    enter: Transition {
        NumberAnimation {
            property: "opacity"
            from: 0
            to: 1
            duration: 100
            easing.type: Easing.OutCubic
        }
    }

    Connections {
        target: popup.state
        function onFinished() {
            popup.close()
        }
    }

    contentItem: Rectangle {
        color: popup.Material.dialogColor
        radius: 2
        clip: true

        GridLayout {
            anchors.fill: parent
            flow: popup.landscape ? GridLayout.LeftToRight : GridLayout.TopToBottom
            rows: popup.landscape ? 1 : 2
            columns: popup.landscape ? 2 : 1
            rowSpacing: 0
            columnSpacing: 0

            // Header
            Rectangle {
                objectName: "timePickerHeader"
                Layout.preferredWidth: popup.landscape ? 168 : popup.width
                Layout.preferredHeight: popup.landscape ? popup.height : 96
                Layout.fillHeight: popup.landscape
                color: popup.headerColor

                GridLayout {
                    anchors.centerIn: parent
                    flow: popup.landscape ? GridLayout.TopToBottom : GridLayout.LeftToRight
                    columnSpacing: 12
                    rowSpacing: 8

                    Row {
                        Layout.alignment: Qt.AlignHCenter

                        Label {
                            objectName: "hourText"
                            text: popup.state ? popup.state.hourText : ""
                            color: popup.headerText
                            opacity: popup.state && !popup.state.minuteMode ? 1 : 0.6
                            font.pixelSize: popup.landscape ? 50 : 60
                            TapHandler {
                                onTapped: popup.state.minuteMode = false
                            }
                        }
                        Label {
                            text: ":"
                            color: popup.headerText
                            opacity: 0.6
                            font.pixelSize: popup.landscape ? 50 : 60
                        }
                        Label {
                            objectName: "minuteText"
                            text: popup.state ? popup.state.minuteText : ""
                            color: popup.headerText
                            opacity: popup.state && popup.state.minuteMode ? 1 : 0.6
                            font.pixelSize: popup.landscape ? 50 : 60
                            TapHandler {
                                onTapped: popup.state.minuteMode = true
                            }
                        }
                    }

                    GridLayout {
                        Layout.alignment: Qt.AlignHCenter
                        visible: popup.state ? !popup.state.use24 : false
                        flow: popup.landscape ? GridLayout.LeftToRight : GridLayout.TopToBottom
                        columnSpacing: 12
                        rowSpacing: 0

                        Label {
                            objectName: "amText"
                            text: AppStyle.amLabel
                            color: popup.headerText
                            opacity: popup.state && !popup.state.pm ? 1 : 0.6
                            font.pixelSize: 18
                            TapHandler {
                                onTapped: popup.state.setPeriod(false)
                            }
                        }
                        Label {
                            objectName: "pmText"
                            text: AppStyle.pmLabel
                            color: popup.headerText
                            opacity: popup.state && popup.state.pm ? 1 : 0.6
                            font.pixelSize: 18
                            TapHandler {
                                onTapped: popup.state.setPeriod(true)
                            }
                        }
                    }
                }
            }

            // Dial and buttons
            ColumnLayout {
                Layout.fillWidth: true
                Layout.fillHeight: true
                spacing: 0

                Item {
                    Layout.fillWidth: true
                    Layout.fillHeight: true

                    TimeDial {
                        objectName: "timeDial"
                        anchors.centerIn: parent
                        // Square, with 16 around it.
                        width: Math.max(0, Math.min(parent.width, parent.height) - 32)
                        height: width
                        state: popup.state
                        accentColor: popup.accent
                        textColor: popup.Material.foreground
                        dialColor: popup.light ? "#EEEEEE" : Qt.rgba(1, 1, 1, 0.1)
                        selectedTextColor: "white"
                    }
                }

                RowLayout {
                    Layout.alignment: Qt.AlignRight
                    Layout.rightMargin: 8
                    Layout.bottomMargin: 8
                    spacing: 8

                    DialogButton {
                        objectName: "cancelButton"
                        text: AppStyle.cancelLabel
                        onClicked: popup.state.cancel()
                    }
                    DialogButton {
                        objectName: "clearButton"
                        text: AppStyle.tsu("--:--")
                        onClicked: popup.state.clear()
                    }
                    DialogButton {
                        objectName: "okButton"
                        text: AppStyle.okLabel
                        onClicked: popup.state.accept()
                    }
                }
            }
        }
    }
}
