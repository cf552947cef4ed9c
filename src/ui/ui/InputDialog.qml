import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Veltrano

// A few text fields (optionally under a switch that hides them) with
// "Cancel" and "OK"; what "OK" does is the state's.
Dialog {
    id: dialog

    property InputDialogState state
    readonly property color controlColor: Theme.light ? "black" : "white"

    function texts() {
        const out = []
        for (let i = 0; i < fieldRepeater.count; ++i) out.push(fieldRepeater.itemAt(i).text)
        return out
    }
    function accept() {
        if (dialog.state) dialog.state.ok(dialog.texts(), dialog.contentItem)
    }

    objectName: "inputDialog"
    modal: true
    Overlay.modal: ModalDim {}
    closePolicy: state && !state.dismissible ? Popup.CloseOnEscape : (Popup.CloseOnEscape | Popup.CloseOnPressOutside)
    anchors.centerIn: parent
    width: Math.min(360, Math.max(0, (parent ? parent.width : 400) - 40))
    height: Math.min(implicitHeight, Math.max(0, (parent ? parent.height : 600) - 40))
    title: state ? state.title : ""
    Material.elevation: Theme.elevation(24)
    background: Rectangle { color: dialog.Material.dialogColor; radius: 2 }

    Connections {
        target: dialog.state
        function onDone() { dialog.close() }
    }

    Flickable {
        id: flick
        implicitWidth: 280
        implicitHeight: column.implicitHeight
        anchors.fill: parent
        contentWidth: width
        contentHeight: column.implicitHeight
        clip: true
        boundsBehavior: Flickable.StopAtBounds

        ColumnLayout {
            id: column
            width: flick.width
            spacing: 8

            RowLayout {
                visible: dialog.state && dialog.state.hasSwitch
                Layout.fillWidth: true
                Label {
                    objectName: "inputSwitchLabel"
                    Layout.fillWidth: true
                    text: dialog.state ? dialog.state.switchLabel : ""
                    font.pixelSize: Theme.fontSize(Theme.listFontSize)
                }
                Switch {
                    objectName: "inputSwitch"
                    checked: dialog.state ? dialog.state.switchOn : false
                    Material.accent: AppStyle.primaryColor
                    onToggled: dialog.state.switchOn = checked
                }
            }

            Repeater {
                id: fieldRepeater
                model: dialog.state ? dialog.state.fields : []
                delegate: ColumnLayout {
                    id: entry
                    required property var modelData
                    required property int index
                    readonly property alias text: field.text

                    visible: !(dialog.state && dialog.state.hasSwitch && dialog.state.switchOn)
                    Layout.fillWidth: true
                    spacing: 0

                    Label {
                        visible: entry.modelData.label.length > 0
                        text: entry.modelData.label
                        opacity: 0.7
                        font.pixelSize: Theme.fontSize(12)
                    }
                    TextField {
                        id: field
                        objectName: "inputField_" + entry.index
                        Layout.fillWidth: true
                        text: entry.modelData.text
                        placeholderText: entry.modelData.hint
                        echoMode: entry.modelData.obscured ? TextInput.Password : TextInput.Normal
                        passwordCharacter: "\u2022"
                        maximumLength: entry.modelData.maxLength > 0 ? entry.modelData.maxLength : 32767
                        focus: entry.modelData.focus
                        validator: entry.modelData.mask.length > 0 ? maskFormatter
                                   : (entry.modelData.upperCase ? upperFormatter : null)
                        inputMethodHints: (entry.modelData.obscured ? Qt.ImhSensitiveData : Qt.ImhNone)
                                          | Qt.ImhNoPredictiveText | Qt.ImhNoAutoUppercase
                                          | (entry.modelData.upperCase || entry.modelData.mask.length > 0
                                             ? Qt.ImhUppercaseOnly : Qt.ImhNone)
                        Material.accent: dialog.controlColor
                        font.pixelSize: Theme.fontSize(Theme.listFontSize)
                        onAccepted: dialog.accept()

                        MaskTextInputFormatter { id: maskFormatter; mask: entry.modelData.mask }
                        UpperCaseTextFormatter { id: upperFormatter }
                    }
                }
            }
        }
    }

    footer: DialogButtonBox {
        DialogButton {
            objectName: "cancelButton"
            text: AppStyle.tsu("Cancel")
            onClicked: dialog.close()
        }
        DialogButton {
            objectName: "okButton"
            enabled: dialog.state && !dialog.state.busy
            text: AppStyle.tsu("OK")
            onClicked: dialog.accept()
        }
    }
}
