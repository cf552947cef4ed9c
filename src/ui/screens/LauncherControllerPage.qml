import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Veltrano

// How one controller of a new configuration is reached.
ColumnLayout {
    id: page

    required property LauncherScreenState launcherState

    spacing: 0

    Text {
        objectName: "controllerName"
        Layout.fillWidth: true
        text: page.launcherState.controllerName
        color: LauncherLook.textColor
        font.pixelSize: AppStyle.fontSize(18)
        horizontalAlignment: Text.AlignHCenter
        wrapMode: Text.Wrap
    }

    // The connection switch: only when there is a choice.
    RowLayout {
        objectName: "connectionSwitch"
        Layout.fillWidth: true
        Layout.topMargin: 10
        visible: page.launcherState.connectionChoices.count > 0

        Repeater {
            model: page.launcherState.connectionChoices

            delegate: Item {
                id: choice

                required property int connection
                required property string caption
                required property bool cloud

                Layout.fillWidth: true
                implicitHeight: 72

                Button {
                    objectName: "connection_" + choice.connection
                    anchors.centerIn: parent
                    width: 100
                    height: 72
                    flat: true
                    onClicked: page.launcherState.selectConnection(choice.connection)
                    background: Rectangle {
                        color: "transparent"
                        radius: 4
                        border.width: page.launcherState.selectedConnection === choice.connection ? 2 : 0
                        border.color: AppStyle.primaryColor
                    }
                    contentItem: Column {
                        spacing: 2
                        Text {
                            anchors.horizontalCenter: parent.horizontalCenter
                            text: Icons.text(choice.cloud ? "cloud" : "settings_ethernet")
                            font.family: Icons.materialFamily
                            font.pixelSize: 28
                            color: LauncherLook.textColor
                        }
                        Text {
                            width: parent.width
                            text: choice.caption
                            color: LauncherLook.textColor
                            font.pixelSize: AppStyle.fontSize(12)
                            horizontalAlignment: Text.AlignHCenter
                            wrapMode: Text.Wrap
                        }
                    }
                }
            }
        }
    }

    // LOCAL
    ColumnLayout {
        objectName: "localSettings"
        Layout.fillWidth: true
        spacing: 0
        visible: page.launcherState.selectedConnection === 0

        LauncherLabel { key: "Host" }
        TextField {
            objectName: "hostInput"
            Layout.fillWidth: true
            placeholderText: AppStyle.ts("IP address or domain name")
            inputMethodHints: Qt.ImhNoPredictiveText | Qt.ImhNoAutoUppercase | Qt.ImhUrlCharactersOnly
            text: page.launcherState.hostText
            onTextEdited: page.launcherState.hostText = text
        }
        LauncherLabel { key: "Port" }
        TextField {
            objectName: "portInput"
            Layout.fillWidth: true
            placeholderText: AppStyle.ts("Usually 80")
            inputMethodHints: Qt.ImhDigitsOnly
            text: page.launcherState.portText
            onTextEdited: page.launcherState.portText = text
        }
        LauncherLabel { key: "Password" }
        LauncherPasswordField {
            objectName: "localPasswordInput"
            Layout.fillWidth: true
            text: page.launcherState.passwordText
            onTextEdited: page.launcherState.passwordText = text
        }
    }

    // VELTRANO_CLOUD
    ColumnLayout {
        objectName: "cloudSettings"
        Layout.fillWidth: true
        spacing: 0
        visible: page.launcherState.selectedConnection === 1

        LauncherLabel { key: "Hub ID" }
        RowLayout {
            Layout.fillWidth: true
            TextField {
                objectName: "hubIdInput"
                Layout.fillWidth: true
                placeholderText: "H-XXXX-XXXX-XXXX"
                validator: MaskTextInputFormatter { mask: "H-####-####-####" }
                inputMethodHints: Qt.ImhUppercaseOnly | Qt.ImhNoPredictiveText | Qt.ImhNoAutoUppercase
                text: page.launcherState.hubIdText
                onTextEdited: page.launcherState.hubIdText = text
            }
            LauncherIconButton {
                objectName: "hubSearch"
                glyph: "search"
                onClicked: page.launcherState.searchHubs()
            }
            LauncherIconButton {
                objectName: "hubIdPasteOrScan"
                glyph: page.launcherState.desktop ? "content_paste" : "qr_code_scanner"
                onClicked: page.launcherState.pasteOrScanHubId()
            }
        }
        LauncherLabel { key: "Password" }
        LauncherPasswordField {
            objectName: "cloudPasswordInput"
            Layout.fillWidth: true
            text: page.launcherState.passwordText
            onTextEdited: page.launcherState.passwordText = text
        }
    }

    Text {
        objectName: "noConnectionText"
        Layout.fillWidth: true
        Layout.topMargin: 10
        visible: page.launcherState.selectedConnection === -1
        text: page.launcherState.noConnectionText
        color: LauncherLook.textColor
        font.pixelSize: AppStyle.fontSize(14)
        horizontalAlignment: Text.AlignHCenter
        wrapMode: Text.Wrap
    }

    LauncherButton {
        objectName: "launcherContinue"
        caption: "Continue"
        visible: page.launcherState.anyConnectionAvailable
        onClicked: page.launcherState.continueController()
    }
    LauncherButton {
        objectName: "launcherSkip"
        caption: "Skip"
        primary: false
        secondaryTextColor: "black"
        visible: page.launcherState.showSkip
        onClicked: page.launcherState.skipController()
    }
}
