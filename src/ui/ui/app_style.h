#pragma once

#include "ui/app_theme.h"

#include <QColor>
#include <QObject>
#include <QQmlEngine>
#include <QUrl>

// What the root view reads of the brand, the root theme and the toolkit
// labels, and the texts of views. Properties notify, so the window follows
// when the brand or the language is loaded.
class AppStyle : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(QString appName READ appName NOTIFY changed)
    Q_PROPERTY(bool dark READ dark NOTIFY changed)
    Q_PROPERTY(QColor primaryColor READ primaryColor NOTIFY changed)
    Q_PROPERTY(QColor primaryColorDark READ primaryColorDark NOTIFY changed)
    Q_PROPERTY(QColor launcherBackgroundColor READ launcherBackgroundColor NOTIFY changed)
    Q_PROPERTY(QColor launcherIconColor READ launcherIconColor NOTIFY changed)
    Q_PROPERTY(BaseTheme rootTheme READ rootTheme NOTIFY changed)
    Q_PROPERTY(QUrl launcherLogo READ launcherLogo NOTIFY changed)
    Q_PROPERTY(double textScale READ textScale CONSTANT)
    Q_PROPERTY(QString okLabel READ okLabel NOTIFY changed)
    Q_PROPERTY(QString cancelLabel READ cancelLabel NOTIFY changed)
    Q_PROPERTY(QString menuLabel READ menuLabel NOTIFY changed)
    Q_PROPERTY(QString amLabel READ amLabel NOTIFY changed)
    Q_PROPERTY(QString pmLabel READ pmLabel NOTIFY changed)
public:
    static AppStyle *instance();
    static AppStyle *create(QQmlEngine *, QJSEngine *) { return instance(); }

    [[nodiscard]] QString appName() const;
    [[nodiscard]] bool dark() const;
    [[nodiscard]] QColor primaryColor() const;
    [[nodiscard]] QColor primaryColorDark() const;
    [[nodiscard]] QColor launcherBackgroundColor() const;
    [[nodiscard]] QColor launcherIconColor() const;
    // The root theme, text sizes scaled for this platform.
    [[nodiscard]] BaseTheme rootTheme() const;
    [[nodiscard]] QUrl launcherLogo() const;
    // Added to the platform's own text scale: larger on desktop screens.
    [[nodiscard]] static double textScaleOffset();
    [[nodiscard]] double textScale() const { return 1.0 + textScaleOffset(); }
    // The toolkit's own labels in the application language.
    [[nodiscard]] QString okLabel() const;
    [[nodiscard]] QString cancelLabel() const;
    [[nodiscard]] QString menuLabel() const;
    [[nodiscard]] QString amLabel() const;
    [[nodiscard]] QString pmLabel() const;

    // A font size scaled for this platform.
    Q_INVOKABLE [[nodiscard]] int fontSize(double logicalSize) const { return qRound(logicalSize * textScale()); }
    // TS and TSU for views; `p` left out or undefined means no placeholder value.
    Q_INVOKABLE [[nodiscard]] QString ts(const QString &key, const QVariant &p = QVariant()) const;
    Q_INVOKABLE [[nodiscard]] QString tsu(const QString &key, const QVariant &p = QVariant()) const;

    // The brand or the language changed: every binding re-reads.
    void refresh() { emit changed(); }

Q_SIGNALS:
    void changed();

private:
    AppStyle();
};
