import QtQuick
import QtQuick.Controls
import Veltrano

// An obscured password input: it can be pasted into, never copied or cut from.
TextField {
    echoMode: TextInput.Password
    passwordCharacter: "\u2022"
    inputMethodHints: Qt.ImhSensitiveData | Qt.ImhNoPredictiveText | Qt.ImhNoAutoUppercase
}
