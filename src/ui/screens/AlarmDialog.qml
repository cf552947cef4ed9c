import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import Veltrano

// A new alarm came in (MainScreenState opens this): close it, or see all alarms.
Dialog {
    Material.elevation: Theme.elevation(24) // none under the software renderer
    id: alarmDialog

    // Null once the main screen has gone.
    property MainScreenState mainState

    objectName: "alarmDialog"
    modal: true
    Overlay.modal: ModalDim {}
    anchors.centerIn: parent
    title: AppStyle.ts("Alarms")
    // A set width: a wrapping text cannot size the dialog that sizes it.
    width: Math.min(360, (parent ? parent.width : 400) - 80)
    Material.theme: Theme.materialTheme

    Label {
        width: alarmDialog.availableWidth
        text: AppStyle.ts("There is an alarm in your device")
        wrapMode: Text.Wrap
    }

    footer: DialogButtonBox {
        DialogButton {
            objectName: "alarmCloseButton"
            text: AppStyle.tsu("Close")
            onClicked: alarmDialog.close()
        }
        DialogButton {
            objectName: "allAlarmsButton"
            text: AppStyle.tsu("All alarms")
            onClicked: {
                alarmDialog.close()
                if (alarmDialog.mainState) alarmDialog.mainState.openAlarms()
            }
        }
    }
}
