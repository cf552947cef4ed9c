import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import Veltrano

// A weekly scheduler: a toolbar (the scheduler's name or a choice of all of
// them, refresh, "Save") above the week: day names, hour numbers and the
// canvas of switching points. On a page of its own it fills the page; as a
// tile of a group it takes the height the screen offers. Empty while hidden
// or before the program is loaded.
Item {
    id: root

    property string itemId
    property bool inSchedulersScreen: false
    // The screen has a bottom inset: the canvas gets a 25th row.
    property bool bottomInset: false
    readonly property SchedulerWidgetState schedulerState: schedulerState
    readonly property bool shown: schedulerState.visible && schedulerState.loaded

    objectName: "schedulerWidget"
    implicitHeight: shown ? sized.implicitHeight : 0
    visible: shown

    SchedulerWidgetState {
        id: schedulerState

        itemId: root.itemId
        inSchedulersScreen: root.inSchedulersScreen
        bottomInset: root.bottomInset
    }

    SizedWidget {
        id: sized

        width: root.width
        height: root.height
        size: "FIT_TO_SCREEN"

        Column {
            height: parent ? parent.height : 0

            Item {
                id: toolbar

                objectName: "schedulerToolbar"
                width: parent.width
                height: 48

                Row {
                    anchors.fill: parent
                    anchors.leftMargin: 10
                    anchors.rightMargin: 10

                    Item {
                        width: parent.width - refresh.width - save.width
                        height: parent.height

                        Label {
                            objectName: "schedulerName"
                            visible: !schedulerState.dropdown
                            anchors.fill: parent
                            verticalAlignment: Text.AlignVCenter
                            elide: Text.ElideRight
                            text: schedulerState.name
                            color: Theme.textColor
                            font.pixelSize: AppStyle.fontSize(16)
                        }

                        SchedulerDropdown {
                            objectName: "schedulerDropdown"
                            visible: schedulerState.dropdown
                            anchors.fill: parent
                            names: schedulerState.schedulerNames
                            current: schedulerState.schedulerIndex
                            onChosen: index => schedulerState.chooseScheduler(index, root)
                        }
                    }

                    ToolButton {
                        id: refresh

                        objectName: "schedulerRefresh"
                        anchors.verticalCenter: parent.verticalCenter
                        text: "🔄"
                        font.family: "Noto Emoji"
                        font.pixelSize: AppStyle.fontSize(18)
                        Material.foreground: Theme.textColor
                        onClicked: schedulerState.refreshProgram()
                    }

                    ToolButton {
                        id: save

                        objectName: "schedulerSave"
                        anchors.verticalCenter: parent.verticalCenter
                        text: schedulerState.saveText
                        font.pixelSize: AppStyle.fontSize(14)
                        font.capitalization: Font.MixedCase
                        Material.foreground: Theme.textColor
                        onClicked: schedulerState.save()
                    }
                }
            }

            Item {
                id: week

                objectName: "schedulerWeek"
                width: parent.width
                height: parent.height - toolbar.height

                Binding {
                    target: schedulerState
                    property: "weekSize"
                    value: Qt.size(week.width, week.height)
                }

                Rectangle {
                    id: days

                    width: parent.width
                    height: schedulerState.dayLegendHeight
                    color: Theme.schedulerBackgroundColor

                    SchedulerDayLegend {
                        objectName: "schedulerDayLegend"
                        anchors.fill: parent
                        state: schedulerState
                    }
                }

                Rectangle {
                    id: hours

                    y: days.height
                    width: schedulerState.hourLegendWidth
                    height: parent.height - days.height
                    color: Theme.schedulerBackgroundColor
                    clip: true

                    SchedulerHourLegend {
                        objectName: "schedulerHourLegend"
                        anchors.fill: parent
                        state: schedulerState
                    }
                }

                SchedulerCanvas {
                    objectName: "schedulerCanvas"
                    x: hours.width
                    y: days.height
                    width: parent.width - hours.width
                    height: parent.height - days.height
                    clip: true
                    state: schedulerState
                }
            }
        }
    }
}
