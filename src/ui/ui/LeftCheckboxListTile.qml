import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts

// A list row with a check box: first when `controlAffinity` is "leading",
// last when it is "trailing" or "platform". A tap anywhere on the row calls
// `changedHandler` with the opposite of `value`; without a handler the row is
// disabled. The row is one node for accessibility.
ItemDelegate {
    id: tile

    property bool value: false
    // Called with the new value.
    property var changedHandler: null
    // The box when checked, and the selected row's title.
    property color activeColor: Material.accent
    // The check mark.
    property color checkColor: Material.background
    property string title
    property string subtitle
    property bool dense: false
    property bool selected: false
    property string controlAffinity: "platform"

    readonly property bool leading: controlAffinity === "leading"

    function toggle() {
        const handler = tile.changedHandler;
        if (typeof handler === "function")
            handler(!tile.value);
    }

    enabled: typeof changedHandler === "function"
    highlighted: false
    // Padding on the right only.
    leftPadding: 0
    rightPadding: 8
    topPadding: 0
    bottomPadding: 0
    implicitHeight: (subtitle.length > 0 ? (dense ? 64 : 72) : (dense ? 48 : 56))

    Accessible.role: Accessible.CheckBox
    Accessible.name: title
    Accessible.checkable: true
    Accessible.checked: value

    onClicked: toggle()

    contentItem: RowLayout {
        spacing: 16
        LayoutMirroring.enabled: !tile.leading
        LayoutMirroring.childrenInherit: false

        CheckBox {
            objectName: "tileCheckBox"
            // The tap target is the box itself, no wider.
            padding: 0
            checkable: false
            checked: tile.value
            enabled: tile.enabled
            focusPolicy: Qt.NoFocus
            Material.accent: tile.activeColor
            Material.background: tile.checkColor
            Accessible.ignored: true
            onClicked: tile.toggle()
        }

        ColumnLayout {
            Layout.fillWidth: true
            spacing: 2
            Accessible.ignored: true

            Label {
                objectName: "tileTitle"
                Layout.fillWidth: true
                text: tile.title
                elide: Text.ElideRight
                color: tile.selected ? tile.activeColor : tile.Material.foreground
                font.pixelSize: tile.dense ? 13 : 16
            }

            Label {
                Layout.fillWidth: true
                visible: tile.subtitle.length > 0
                text: tile.subtitle
                elide: Text.ElideRight
                opacity: 0.7
                font.pixelSize: tile.dense ? 12 : 14
            }
        }
    }
}
