#pragma once

#include <QColor>
#include <QObject>
#include <QQmlEngine>

// The look of the flat button that every dialog uses for its actions.
class DialogButtonStyle {
    Q_GADGET
    QML_VALUE_TYPE(dialogButtonStyle)
    Q_PROPERTY(QColor textColor MEMBER textColor)
    Q_PROPERTY(QColor highlightColor MEMBER highlightColor)
    Q_PROPERTY(QColor splashColor MEMBER splashColor)
    Q_PROPERTY(int minWidth MEMBER minWidth)
    Q_PROPERTY(int minHeight MEMBER minHeight)
public:
    QColor textColor;
    QColor highlightColor; // fills the button while it is pressed
    QColor splashColor;    // the ripple from the pressed point
    int minWidth = 88;
    int minHeight = 48; // the tap target; the button itself is 36 high
    friend bool operator==(const DialogButtonStyle &, const DialogButtonStyle &) = default;
};

// Buttons shared by every screen. In QML: DialogButton { text: ...; onClicked: ... },
// which takes its look from dialogButton.
class Buttons : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
public:
    static Buttons *instance();
    static Buttons *create(QQmlEngine *, QJSEngine *) { return instance(); }

    // Black text on a light theme, white on a dark one; at least 88 wide, or
    // 20 with a tap target no larger than the button when `shrink`.
    Q_INVOKABLE [[nodiscard]] static DialogButtonStyle dialogButton(bool light, bool shrink = false);

private:
    Buttons() = default;
};
