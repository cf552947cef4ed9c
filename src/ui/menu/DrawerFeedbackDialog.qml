import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import Veltrano

// The contact form. A tap outside does not close it (a stray tap would lose the
// message), back and Escape do; a failed sending keeps its texts.
Dialog {
    Material.elevation: Theme.elevation(24) // none under the software renderer
    id: dialog

    objectName: "feedbackDialog"
    modal: true
    Overlay.modal: ModalDim {}
    closePolicy: Popup.CloseOnEscape
    anchors.centerIn: parent
    width: Math.min(420, Math.max(0, (parent ? parent.width : 400) - 40))
    height: Math.min(implicitHeight, Math.max(0, (parent ? parent.height : 600) - 40))
    title: AppStyle.ts("Contact us")
    Material.theme: Theme.materialTheme
    background: Rectangle { color: dialog.Material.dialogColor; radius: 2 }

    ContactForm {
        id: form
        onSent: dialog.close()
    }
    Component.onCompleted: form.init()

    Flickable {
        anchors.fill: parent
        implicitHeight: fields.implicitHeight
        contentHeight: fields.implicitHeight
        clip: true
        Column {
            id: fields
            width: parent.width
            spacing: 8

            LeftCheckboxListTile {
                objectName: "contactMeBack"
                width: parent.width
                title: AppStyle.ts("Contact me back")
                selected: true
                controlAffinity: "leading"
                value: form.contactMeBack
                activeColor: Theme.light ? Qt.rgba(0, 0, 0, 0.54) : Qt.rgba(1, 1, 1, 0.7)
                checkColor: Theme.light ? "white" : Qt.rgba(0, 0, 0, 0.54)
                changedHandler: (v) => form.contactMeBack = v
            }
            TextField {
                objectName: "nameField"
                visible: form.contactMeBack
                width: parent.width
                placeholderText: AppStyle.ts("Your name (optional)")
                text: form.name
                onTextEdited: form.name = text
            }
            TextField {
                objectName: "emailField"
                visible: form.contactMeBack
                width: parent.width
                placeholderText: AppStyle.ts("Your e-mail address (optional)")
                inputMethodHints: Qt.ImhEmailCharactersOnly | Qt.ImhNoPredictiveText
                text: form.email
                onTextEdited: form.email = text
            }
            TextField {
                objectName: "phoneField"
                visible: form.contactMeBack
                width: parent.width
                placeholderText: AppStyle.ts("Your phone number (optional)")
                inputMethodHints: Qt.ImhDialableCharactersOnly
                text: form.phone
                onTextEdited: form.phone = text
            }
            TextArea {
                objectName: "messageField"
                width: parent.width
                placeholderText: AppStyle.ts("Your message")
                wrapMode: TextEdit.Wrap
                text: form.message
                onTextChanged: if (text !== form.message) form.message = text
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
            objectName: "sendButton"
            enabled: !form.sending
            text: AppStyle.tsu("Send")
            onClicked: form.send(dialog.contentItem)
        }
    }
}
