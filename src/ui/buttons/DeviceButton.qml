import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import Veltrano

// One item's button: a tile (icon, name, value) or a list line (name, value,
// a switch for binary devices, an arrow). A tap runs the item's action, or
// emits `clicked` when the owner handles it (`hasOnClick`).
// Delegates and inner components read this view by id.
// qmllint disable unqualified
Item {
    id: root

    property string itemId
    property bool isList: false
    property string buttonHeight: "NORMAL"
    property string iconPosition: "TOP"
    property bool showName: true
    property var fixedName: null
    property var fixedIcon: null
    property var fixedColor: null
    property bool hasOnClick: false
    readonly property DeviceButtonState buttonState: buttonState

    signal clicked()

    objectName: "deviceButton"
    implicitHeight: isList && shape.item ? (shape.item as Item).implicitHeight : 0

    DeviceButtonState {
        id: buttonState

        itemId: root.itemId
        isList: root.isList
        buttonHeight: root.buttonHeight
        iconPosition: root.iconPosition
        showName: root.showName
        fixedName: root.fixedName ?? ""
        fixedIcon: root.fixedIcon ?? ""
        fixedColor: root.fixedColor ?? ""
        hasOnClick: root.hasOnClick
        context: root
        onClicked: root.clicked()
    }

    Loader {
        id: shape

        anchors.fill: parent
        sourceComponent: root.isList ? lineComponent : tileComponent
    }

    Component {
        id: tileComponent

        Rectangle {
            id: tile

            readonly property bool hasIcon: buttonState.iconName !== ""
            readonly property string position: root.iconPosition
            readonly property bool sideways: position === "LEFT" || position === "RIGHT"
            readonly property real spacer: position !== "TOP" || root.buttonHeight === "SMALL" ? 0
                                           : (root.buttonHeight === "MEDIUM" ? 2 : 8)
            readonly property real inner: 2
            // Flex 2 (sideways) or 5 for the icon against 6 for the texts.
            readonly property real iconShare: position === "FILL" ? 1 : (hasIcon ? (sideways ? 2 : 5) / ((sideways ? 2 : 5) + 6) : 0)

            objectName: "deviceTile"
            color: buttonState.background
            radius: 3
            border.width: 1
            border.color: mouse.pressed
                          ? Theme.buttonActiveBorderColor
                          : Theme.buttonPassiveBorderColor
            layer.enabled: false

            Item {
                id: content

                anchors.fill: parent
                anchors.margins: tile.inner
                clip: true

                readonly property real mainLength: (tile.sideways ? width : height - tile.spacer)
                // Above or below the texts the icon gives way to them: a low tile (a third of its
                // width) keeps its name and value and shows a smaller icon, or none.
                readonly property real iconLength: tile.sideways || tile.position === "FILL"
                                                   ? mainLength * tile.iconShare
                                                   : Math.max(0, Math.min(mainLength * tile.iconShare,
                                                                          mainLength - texts.implicitHeight))
                readonly property real textLength: mainLength - iconLength
                // The button font, made smaller where the tile is too low for its lines at that size.
                readonly property real textPixelSize: {
                    const full = Theme.fontSize(Theme.buttonFontSize)
                    const lines = buttonState.nameLines + buttonState.valueLines
                    if (tile.sideways || lines === 0) return full
                    return Math.max(8, Math.min(full, Math.floor(mainLength / lines / 1.3)))
                }

                SvgPicture {
                    id: icon

                    objectName: "deviceIcon"
                    visible: tile.hasIcon && (tile.sideways || tile.position === "FILL" || content.iconLength >= 8)
                    source: buttonState.iconSource
                    svgText: buttonState.iconSvg
                    tint: buttonState.iconTint
                    x: (tile.position === "RIGHT" ? content.textLength : 0) + buttonState.iconPadding
                    y: (tile.position === "TOP" ? tile.spacer : (tile.position === "BOTTOM" ? content.textLength : 0))
                       + buttonState.iconPadding
                    width: (tile.sideways ? content.iconLength : content.width) - 2 * buttonState.iconPadding
                    height: (tile.sideways || tile.position === "FILL" ? content.height : content.iconLength)
                            - 2 * buttonState.iconPadding
                }

                Column {
                    id: texts

                    visible: tile.position !== "FILL"
                    readonly property real boxX: tile.position === "LEFT" ? content.iconLength : 0
                    readonly property real boxY: tile.position === "TOP" ? tile.spacer + content.iconLength : 0
                    readonly property real boxWidth: tile.sideways ? content.textLength : content.width
                    readonly property real boxHeight: tile.sideways ? content.height : content.textLength

                    x: boxX
                    y: boxY + Math.max(0, (boxHeight - height) / 2)
                    width: boxWidth

                    // A word too long for the tile at the button font makes the name smaller
                    // instead of breaking inside the word ("Kaffeemaschi-ne").
                    TextMetrics {
                        id: nameWord
                        font.pixelSize: content.textPixelSize
                        font.weight: Font.Normal
                        text: buttonState.longestNameWord
                    }

                    Text {
                        objectName: "deviceName"
                        visible: buttonState.nameLines > 0
                        width: parent.width
                        text: buttonState.name
                        horizontalAlignment: Text.AlignHCenter
                        wrapMode: Text.Wrap
                        elide: Text.ElideRight
                        maximumLineCount: Math.max(1, buttonState.nameLines)
                        color: buttonState.contentColor
                        font.pixelSize: width > 0 && nameWord.advanceWidth > width
                                        ? Math.max(8, Math.floor(content.textPixelSize * width / nameWord.advanceWidth))
                                        : content.textPixelSize
                        font.weight: Font.Normal
                    }

                    Text {
                        objectName: "deviceValue"
                        visible: buttonState.valueLines > 0
                        width: parent.width
                        text: buttonState.value
                        horizontalAlignment: Text.AlignHCenter
                        wrapMode: Text.Wrap
                        elide: Text.ElideRight
                        maximumLineCount: Math.max(1, buttonState.valueLines)
                        color: buttonState.contentColor
                        font.pixelSize: content.textPixelSize
                        font.weight: root.showName ? Font.Normal : Font.Light
                    }
                }
            }

            MouseArea {
                id: mouse

                anchors.fill: parent
                onClicked: buttonState.tap()
                // A quick second tap (a light switched on and off again) is a tap
                // too; unhandled, the toolkit would swallow it as a double click.
                onDoubleClicked: buttonState.tap()
            }
        }
    }

    Component {
        id: lineComponent

        Item {
            implicitHeight: Math.max(48, lineRow.implicitHeight + 16)

            MouseArea {
                anchors.fill: parent
                onClicked: buttonState.tap()
                onDoubleClicked: buttonState.tap() // a quick second tap counts too
            }

            Row {
                id: lineRow

                readonly property real textsWidth: width - (toggle.visible ? toggle.width : 0) - arrow.width - 5
                readonly property real flexTotal: Math.max(1, buttonState.nameFlex + buttonState.valueFlex)

                x: 16
                width: parent.width - 16 - (buttonState.desktop ? 8 : 0)
                anchors.verticalCenter: parent.verticalCenter
                spacing: 0

                Text {
                    objectName: "deviceName"
                    width: lineRow.textsWidth * buttonState.nameFlex / lineRow.flexTotal
                    anchors.verticalCenter: parent.verticalCenter
                    text: buttonState.name
                    wrapMode: Text.Wrap
                    elide: Text.ElideRight
                    maximumLineCount: 3
                    color: Theme.textColor
                    font.pixelSize: Theme.fontSize(Theme.listFontSize)
                    font.weight: Font.Normal
                }

                Item { width: 5; height: 1 }

                Text {
                    objectName: "deviceValue"
                    width: lineRow.textsWidth * buttonState.valueFlex / lineRow.flexTotal
                    anchors.verticalCenter: parent.verticalCenter
                    text: buttonState.value
                    horizontalAlignment: Text.AlignRight
                    wrapMode: Text.Wrap
                    elide: Text.ElideRight
                    maximumLineCount: 3
                    color: Theme.textColor
                    font.pixelSize: Theme.fontSize(Theme.listFontSize)
                    font.bold: true
                }

                Switch {
                    id: toggle

                    objectName: "deviceSwitch"
                    visible: buttonState.showSwitch
                    anchors.verticalCenter: parent.verticalCenter
                    checked: buttonState.switchValue === true
                    Material.accent: Theme.textColor
                    onToggled: buttonState.setSwitch(checked)
                }

                Text {
                    id: arrow

                    objectName: "deviceArrow"
                    anchors.verticalCenter: parent.verticalCenter
                    text: " \u232A "
                    font.bold: true
                    font.pixelSize: Theme.fontSize(Theme.listFontSize)
                    color: buttonState.arrowTransparent ? "transparent" : buttonState.contentColor
                }
            }
        }
    }
}
