#pragma once

#include <QColor>
#include <QObject>
#include <QQmlEngine>

// The colours of the shared buttons (IconOnlyButton, CircularProgressButton,
// TextOnlyFlatButton) from the configuration's theme: the passive button fill
// and contents that read on it. Notifies when a theme is loaded.
class ButtonLook : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    // The configuration's passive button colour; the base theme's button grey without one.
    Q_PROPERTY(QColor fill READ fill NOTIFY changed)
    // The icon colour, or black or white where it would not read on the fill.
    Q_PROPERTY(QColor iconColor READ iconColor NOTIFY changed)
    // The text colour, likewise.
    Q_PROPERTY(QColor textColor READ textColor NOTIFY changed)
    // The progress ring: the icon colour as it is.
    Q_PROPERTY(QColor progressColor READ progressColor NOTIFY changed)
    Q_PROPERTY(int fontSize READ fontSize CONSTANT)
public:
    static ButtonLook *instance();
    static ButtonLook *create(QQmlEngine *, QJSEngine *) { return instance(); }

    [[nodiscard]] static QColor fill();
    [[nodiscard]] static QColor iconColor();
    [[nodiscard]] static QColor textColor();
    [[nodiscard]] static QColor progressColor();
    [[nodiscard]] static int fontSize();

Q_SIGNALS:
    void changed();

private:
    ButtonLook();
};
