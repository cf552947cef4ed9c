import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Veltrano

// One radio row per language; "OK" hands the choice to the state.
Dialog {
    id: dialog

    property LanguageDialogState state
    readonly property color controlColor: state && state.light ? "black" : "white"

    objectName: "languageDialog"
    modal: true
    Overlay.modal: ModalDim {}
    anchors.centerIn: parent
    width: Math.min(320, Math.max(0, (parent ? parent.width : 400) - 40))
    height: Math.min(implicitHeight, Math.max(0, (parent ? parent.height : 600) - 80))
    title: state ? state.title : ""
    Material.elevation: Theme.elevation(24)
    background: Rectangle { color: dialog.Material.dialogColor; radius: 2 }

    Connections {
        target: dialog.state
        function onDone() { dialog.close() }
    }

    contentItem: Flickable {
        implicitHeight: list.implicitHeight
        contentHeight: list.implicitHeight
        clip: true
        boundsBehavior: Flickable.StopAtBounds
        Column {
            id: list
            width: parent.width
            Repeater {
                model: dialog.state ? dialog.state.entries : []
                delegate: RadioButton {
                    id: choice
                    required property var modelData
                    objectName: "language_" + modelData.code
                    text: modelData.title // also places the indicator at the start
                    width: list.width
                    padding: 4
                    checked: dialog.state && dialog.state.selected === modelData.code
                    Material.accent: dialog.controlColor
                    onClicked: dialog.state.selected = modelData.code
                    contentItem: Column {
                        leftPadding: choice.indicator.width + choice.spacing
                        Text {
                            text: choice.modelData.title
                            color: dialog.controlColor
                            font.pixelSize: Theme.fontSize(Theme.mFontSize)
                        }
                        Text {
                            visible: choice.modelData.subtitle.length > 0
                            text: choice.modelData.subtitle
                            color: Qt.rgba(dialog.controlColor.r, dialog.controlColor.g, dialog.controlColor.b, 160 / 255)
                            font.pixelSize: Theme.fontSize(Theme.sFontSize)
                        }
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
            text: AppStyle.tsu("OK")
            onClicked: dialog.state.accept()
        }
    }
}
