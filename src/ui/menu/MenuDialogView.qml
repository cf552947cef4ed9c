import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import Veltrano

// The view of a MenuDialog: its title, message or text field, a linear
// progress bar while it is busy and its buttons. Every press goes back to the
// controller, which decides what happens.
Dialog {
    Material.elevation: Theme.elevation(24) // none under the software renderer
    id: dialog

    required property MenuDialog controller

    objectName: "menuDialog"
    modal: true
    Overlay.modal: ModalDim {}
    // Back closes it; a tap outside does not, so a running action is not cut short.
    closePolicy: Popup.CloseOnEscape
    anchors.centerIn: parent
    title: controller.title
    width: Math.min(Math.max(implicitWidth, 280), Math.max(0, (parent ? parent.width : 400) - 80))
    height: Math.min(implicitHeight, Math.max(0, (parent ? parent.height : 600) - 80))
    onClosed: controller.dismissed()

    // The most the content may take: the window less the dialog's margins, title and
    // buttons. Not the content's own height, which is made of the message's.
    readonly property real maxContentHeight: Math.max(0, (parent ? parent.height : 600) - 80 - topPadding
                                                      - bottomPadding - (header ? header.height : 0)
                                                      - (footer ? footer.height : 0))

    // A plain surface: the style's elevation effect is not drawn by every renderer.
    background: Rectangle {
        color: dialog.Material.dialogColor
        radius: 2
    }

    Column {
        id: content

        anchors.fill: parent
        spacing: 16

        ProgressBar {
            id: progress

            objectName: "dialogProgress"
            width: parent.width
            indeterminate: true
            visible: dialog.controller.busy
        }

        UniversalScrollbar {
            objectName: "dialogMessage"
            width: parent.width
            // A long message scrolls inside the dialog; a short one takes its own height.
            height: Math.min(messageText.implicitHeight,
                             Math.max(48, dialog.maxContentHeight - (field.visible ? field.height + 16 : 0)
                                          - (progress.visible ? progress.height + 16 : 0)))
            implicitWidth: Math.min(messageText.implicitWidth, 560)
            visible: dialog.controller.message.length > 0

            Flickable {
                anchors.fill: parent
                contentWidth: width
                contentHeight: messageText.height
                clip: true
                boundsBehavior: Flickable.StopAtBounds

                Label {
                    id: messageText

                    objectName: "dialogMessageText"
                    width: parent.width
                    wrapMode: Text.Wrap
                    text: dialog.controller.message
                    font.pixelSize: Theme.fontSize(Theme.mFontSize)
                }
            }
        }

        TextField {
            id: field

            objectName: "dialogField"
            width: parent.width
            visible: dialog.controller.hasField
            focus: visible
            placeholderText: dialog.controller.fieldHint
            text: dialog.controller.fieldText
            onTextEdited: dialog.controller.fieldText = text
            // A 1-pixel underline, black on the light theme and white on the dark one.
            background: Item {
                implicitHeight: 40
                Rectangle {
                    objectName: "dialogFieldUnderline"
                    anchors.bottom: parent.bottom
                    width: parent.width
                    height: 1
                    color: field.activeFocus ? (Theme.light ? "black" : "white") : Theme.dividerColor
                }
            }
        }
    }

    footer: Item {
        // The buttons side by side when they fit the dialog, else one under another.
        // Read from the grid's children: they change when the buttons do.
        readonly property real rowWidth: {
            let width = 16;
            let count = 0;
            const children = buttonRow.children;
            for (let i = 0; i < children.length; ++i) {
                const child = children[i];
                if (!child.objectName.startsWith("dialogButton_")) continue;
                width += child.implicitWidth;
                ++count;
            }
            return width + Math.max(0, count - 1) * 8;
        }
        readonly property bool stacked: rowWidth > dialog.width

        implicitWidth: rowWidth
        implicitHeight: buttonRepeater.count > 0 ? buttonRow.implicitHeight + 16 : 0

        Grid {
            id: buttonRow

            objectName: "dialogButtons"
            anchors.right: parent.right
            anchors.rightMargin: 8
            anchors.verticalCenter: parent.verticalCenter
            columns: parent.stacked ? 1 : Math.max(1, buttonRepeater.count)
            spacing: 8
            horizontalItemAlignment: Grid.AlignRight

            Repeater {
                id: buttonRepeater

                model: dialog.controller.buttons

                DialogButton {
                    required property var modelData

                    objectName: "dialogButton_" + modelData.id
                    // Never wider than the dialog: a longer text is cut short.
                    width: Math.min(implicitWidth, dialog.width - 16)
                    text: modelData.text
                    onClicked: dialog.controller.choose(modelData.id)
                }
            }
        }
    }
}
