import QtQuick
import QtQuick.Controls
import Veltrano

// An alarm manager's alarms: "Please wait" until their count is known, then
// a row per alarm (a tap shows its description) and, where allowed, the row
// that acknowledges them all; rows are separated by dividers.
Item {
    id: root

    property string itemId
    property bool fullScreen: false
    readonly property AlarmsWidgetState alarmsState: alarmsState

    objectName: "alarmsWidget"
    implicitHeight: alarmsState.visible ? column.implicitHeight : 0
    visible: alarmsState.visible

    AlarmsWidgetState {
        id: alarmsState

        itemId: root.itemId
        fullScreen: root.fullScreen
    }

    component Divider: Rectangle {
        width: parent ? parent.width : 0
        height: 1
        color: Theme.dividerColor
    }

    Column {
        id: column

        width: root.width

        // Starts the list, so that every row below has a divider above it.
        Item {
            objectName: "alarmsSpacer"
            width: column.width
            height: 0.01
        }

        Column {
            objectName: "alarmsWaiting"
            width: column.width
            visible: !alarmsState.loaded

            Divider {}

            SettingsItem {
                width: column.width
                enabled: false
                title: alarmsState.waitingText
                iconText: Icons.text("refresh")
            }
        }

        Repeater {
            model: alarmsState.loaded ? alarmsState.alarms : null

            Column {
                id: entry

                required property int index
                required property string alarmTitle
                required property string alarmSubtitle
                required property string alarmIcon

                objectName: "alarmEntry"
                width: column.width

                Divider {}

                SettingsItem {
                    objectName: "alarmRow"
                    width: column.width
                    title: entry.alarmTitle
                    subtitle: entry.alarmSubtitle
                    textColor: alarmsState.textColor
                    subtitleColor: alarmsState.subtitleColor
                    titleLines: 3
                    subtitleLines: 2
                    leading: Component {
                        ResourceIcon {
                            resourceId: entry.alarmIcon
                        }
                    }
                    onClicked: alarmsState.openAlarm(entry.index, root)
                }
            }
        }

        Column {
            objectName: "alarmsAcknowledge"
            width: column.width
            visible: alarmsState.showsAcknowledge

            Divider {}

            SettingsItem {
                objectName: "alarmsAcknowledgeRow"
                width: column.width
                title: alarmsState.acknowledgeText
                iconText: alarmsState.acknowledgeIcon
                iconFamily: Icons.mdiFamily
                textColor: Theme.textColor
                onClicked: alarmsState.acknowledge(root)
            }
        }
    }
}
