import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import Veltrano

// The alarms of a trend tile's interval: the message, when it came and went,
// and a ringing bell while it is active. "Close", a tap outside and back or
// Escape close it.
Dialog {
    Material.elevation: Theme.elevation(24) // none under the software renderer
    id: dialog

    property TrendDialogState state

    objectName: "trendAlarmsDialog"
    modal: true
    Overlay.modal: ModalDim {}
    anchors.centerIn: parent
    title: state ? state.title : ""
    Material.theme: Theme.materialTheme
    width: Math.min(Math.max(implicitWidth, 320), parent ? parent.width - 40 : 320)
    height: Math.min(implicitHeight, parent ? parent.height - 40 : implicitHeight)

    background: Rectangle {
        color: dialog.Material.dialogColor
        radius: 2
    }

    UniversalScrollbar {
        anchors.fill: parent
        implicitWidth: 360
        implicitHeight: list.contentHeight

        ListView {
            id: list

            objectName: "alarmRows"
            anchors.fill: parent
            clip: true
            model: dialog.state ? dialog.state.rows : []
            boundsBehavior: Flickable.StopAtBounds

            delegate: SettingsItem {
                required property var modelData

                objectName: "trendAlarm"
                width: list.width
                title: modelData.title
                subtitle: modelData.subtitle
                iconText: Icons.text(modelData.active ? "notifications_active" : "notifications_none")
            }
        }
    }

    footer: DialogButtonBox {
        alignment: Qt.AlignRight

        DialogButton {
            objectName: "trendAlarmsClose"
            text: dialog.state ? dialog.state.closeText : ""
            onClicked: dialog.close()
        }
    }
}
