#pragma once

#include <QQmlEngine>
#include <QString>
#include <QValidator>

// Turns what is typed into upper case and leaves the cursor where it was. In
// QML: TextField { validator: UpperCaseTextFormatter {} }.
class UpperCaseTextFormatter : public QValidator {
    Q_OBJECT
    QML_ELEMENT
public:
    using QValidator::QValidator;

    // A text being edited with its selection (cursor: start == end).
    struct Value {
        QString text;
        int selectionStart = 0;
        int selectionEnd = 0;
        friend bool operator==(const Value &, const Value &) = default;
    };

    // The new value in upper case, its selection where it was. Where upper
    // case is longer ("ß" becomes "SS") the selection moves along, so it keeps
    // its place after the same characters.
    [[nodiscard]] static Value formatEditUpdate(const Value &oldValue, const Value &newValue);

    State validate(QString &input, int &pos) const override;
};
