#pragma once

#include <QColor>
#include <QObject>
#include <QQmlEngine>

// What every launcher page reads of the edition's look, for QML.
class LauncherLook : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(bool dravo READ dravo NOTIFY changed)
    Q_PROPERTY(bool quenlor READ quenlor NOTIFY changed)
    // Text on the launcher background; the Dravo edition's launcher is dark.
    Q_PROPERTY(QColor textColor READ textColor NOTIFY changed)
public:
    static LauncherLook *instance();
    static LauncherLook *create(QQmlEngine *, QJSEngine *) { return instance(); }

    [[nodiscard]] static bool dravo();
    [[nodiscard]] static bool quenlor();
    [[nodiscard]] static QColor textColor() { return dravo() ? QColor(Qt::white) : QColor(Qt::black); }

    // Left and right padding of a page's content for a view `width` wide.
    [[nodiscard]] Q_INVOKABLE static double contentPadding(double width);

    // The brand was (re)read.
    void refresh() { emit changed(); }

Q_SIGNALS:
    void changed();

private:
    LauncherLook() = default;
};
