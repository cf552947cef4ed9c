import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Veltrano

// The date range picker (DateRangePicker::show): a header with the chosen
// range, the month with its arrows, the weekday names, six weeks of days and
// "Cancel", "OK". Taps, clicks and keys (arrows, Enter, Space, PageUp,
// PageDown, Escape) all go to the state; this view only lays out.
Popup {
    id: popup

    property DateRangePickerState state
    readonly property bool light: Theme.light
    readonly property color headerColor: light ? Theme.base.primaryColor : "#616161"
    readonly property color accent: light ? Theme.base.primaryColor : Theme.base.accentColor
    readonly property int cellSize: 40

    objectName: "dateRangePickerDialog"
    modal: true
    focus: true
    Overlay.modal: ModalDim {}
    anchors.centerIn: parent
    width: 7 * cellSize + 48
    height: 80 + 48 + 28 + 6 * cellSize + 8 + 52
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
        focus: true
        Keys.onPressed: event => {
            event.accepted = popup.state ? popup.state.pressKey(event.key) : false
        }

        ColumnLayout {
            anchors.fill: parent
            spacing: 0

            // Header: the range OK would give.
            Rectangle {
                objectName: "dateRangeHeader"
                Layout.fillWidth: true
                Layout.preferredHeight: 80
                color: popup.headerColor

                Label {
                    objectName: "rangeText"
                    anchors.fill: parent
                    anchors.leftMargin: 24
                    anchors.rightMargin: 24
                    verticalAlignment: Text.AlignVCenter
                    text: popup.state ? popup.state.rangeText : ""
                    color: "white"
                    font.pixelSize: 24
                    fontSizeMode: Text.HorizontalFit
                    minimumPixelSize: 12
                }
            }

            // The month and its arrows.
            RowLayout {
                Layout.fillWidth: true
                Layout.preferredHeight: 48
                Layout.leftMargin: 8
                Layout.rightMargin: 8

                ToolButton {
                    objectName: "previousMonth"
                    text: "\u2039"
                    font.pixelSize: 24
                    focusPolicy: Qt.NoFocus
                    enabled: popup.state ? popup.state.canGoBack : false
                    onClicked: popup.state.changeMonth(-1)
                }
                Label {
                    objectName: "monthTitle"
                    Layout.fillWidth: true
                    horizontalAlignment: Text.AlignHCenter
                    text: popup.state ? popup.state.monthTitle : ""
                    font.pixelSize: 16
                    font.weight: Font.Medium
                }
                ToolButton {
                    objectName: "nextMonth"
                    text: "\u203A"
                    font.pixelSize: 24
                    focusPolicy: Qt.NoFocus
                    enabled: popup.state ? popup.state.canGoForward : false
                    onClicked: popup.state.changeMonth(1)
                }
            }

            // Weekday names, from the locale's first day of the week.
            Row {
                Layout.alignment: Qt.AlignHCenter
                Layout.preferredHeight: 28

                Repeater {
                    model: popup.state ? popup.state.dayNames : []

                    Label {
                        required property string modelData
                        width: popup.cellSize
                        height: 28
                        horizontalAlignment: Text.AlignHCenter
                        verticalAlignment: Text.AlignVCenter
                        text: modelData
                        opacity: 0.6
                        font.pixelSize: 12
                    }
                }
            }

            Grid {
                objectName: "dayGrid"
                Layout.alignment: Qt.AlignHCenter
                columns: 7

                Repeater {
                    model: popup.state ? popup.state.days : null

                    Item {
                        id: cell

                        required property int index
                        required property int day
                        required property bool selectable
                        required property bool isStart
                        required property bool isEnd
                        required property bool inRange
                        required property bool focused
                        required property bool isToday
                        readonly property bool chosen: isStart || isEnd

                        objectName: day > 0 ? "day" + day : ""
                        width: popup.cellSize
                        height: popup.cellSize

                        // The band joining start and end.
                        Rectangle {
                            x: 0
                            width: parent.width / 2
                            height: parent.height - 8
                            anchors.verticalCenter: parent.verticalCenter
                            color: popup.accent
                            opacity: 0.25
                            visible: cell.inRange || (cell.isEnd && !cell.isStart)
                        }
                        Rectangle {
                            x: parent.width / 2
                            width: parent.width / 2
                            height: parent.height - 8
                            anchors.verticalCenter: parent.verticalCenter
                            color: popup.accent
                            opacity: 0.25
                            visible: cell.inRange || (cell.isStart && !cell.isEnd)
                        }
                        Rectangle {
                            anchors.centerIn: parent
                            width: parent.width - 4
                            height: width
                            radius: width / 2
                            color: cell.chosen ? popup.accent : "transparent"
                            border.width: cell.focused || cell.isToday ? 1 : 0
                            border.color: cell.focused ? popup.Material.foreground : popup.accent
                            visible: cell.day > 0
                        }
                        Label {
                            anchors.centerIn: parent
                            text: cell.day > 0 ? cell.day : ""
                            color: cell.chosen ? "white" : popup.Material.foreground
                            opacity: cell.selectable ? 1 : 0.38
                            font.pixelSize: 14
                        }
                        TapHandler {
                            enabled: cell.selectable
                            onTapped: popup.state.chooseCell(cell.index)
                        }
                    }
                }
            }

            Item {
                Layout.fillHeight: true
            }

            RowLayout {
                Layout.alignment: Qt.AlignRight
                Layout.rightMargin: 8
                Layout.bottomMargin: 8
                spacing: 8

                DialogButton {
                    objectName: "cancelButton"
                    text: AppStyle.cancelLabel
                    focusPolicy: Qt.NoFocus
                    onClicked: popup.state.cancel()
                }
                DialogButton {
                    objectName: "okButton"
                    text: AppStyle.okLabel
                    focusPolicy: Qt.NoFocus
                    enabled: popup.state ? popup.state.hasSelection : false
                    onClicked: popup.state.accept()
                }
            }
        }
    }
}
