import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Veltrano

// Entry of a configuration ID: typed, pasted (desktop) or scanned (phones).
ColumnLayout {
    id: page

    required property LauncherScreenState launcherState

    spacing: 0

    LauncherLabel {
        key: "Configuration ID"
        visible: !LauncherLook.quenlor
    }

    RowLayout {
        Layout.fillWidth: true
        Layout.topMargin: 10

        TextField {
            objectName: "configIdInput"
            Layout.fillWidth: true
            placeholderText: LauncherLook.quenlor ? AppStyle.ts("Your Config ID") : "C-XXXX-XXXX-XXXX"
            validator: MaskTextInputFormatter { mask: "C-####-####-####" }
            inputMethodHints: Qt.ImhUppercaseOnly | Qt.ImhNoPredictiveText | Qt.ImhNoAutoUppercase
            text: page.launcherState.configIdText
            onTextEdited: page.launcherState.configIdText = text
        }
        LauncherIconButton {
            objectName: "configIdPasteOrScan"
            glyph: page.launcherState.desktop ? "content_paste" : "qr_code_scanner"
            onClicked: page.launcherState.pasteOrScanConfigId()
        }
    }

    LauncherButton {
        objectName: "launcherContinue"
        caption: "Continue"
        onClicked: page.launcherState.continueConfigId()
    }
}
