#pragma once

#include "ui/app_theme.h"

#include <QColor>
#include <QObject>
#include <QPointer>
#include <QQmlEngine>
#include <QVariant>

#include <QQuickWindow>

// What views read of the configuration's theme, the base theme it selects and
// the layout sizes. Colours the configuration leaves out are null (use ??).
// Every property notifies through `changed`, emitted when a configuration's
// theme or the launcher's is loaded and when the window's width changes, so a
// view recolours and resizes by binding alone.
class Theme : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(bool light READ light NOTIFY changed)
    // False where the software renderer draws the scene (see elevation()).
    Q_PROPERTY(bool shadows READ shadows CONSTANT)
    Q_PROPERTY(int materialTheme READ materialTheme NOTIFY changed)
    Q_PROPERTY(BaseTheme base READ base NOTIFY changed)
    Q_PROPERTY(TextStyle defaultTextStyle READ defaultTextStyle NOTIFY changed)
    Q_PROPERTY(QColor dividerColor READ dividerColor NOTIFY changed)
    Q_PROPERTY(QVariant backgroundColor READ backgroundColor NOTIFY changed)
    Q_PROPERTY(QVariant buttonPassiveInsideColor READ buttonPassiveInsideColor NOTIFY changed)
    Q_PROPERTY(QVariant buttonPassiveBorderColor READ buttonPassiveBorderColor NOTIFY changed)
    Q_PROPERTY(QVariant buttonActiveBorderColor READ buttonActiveBorderColor NOTIFY changed)
    Q_PROPERTY(QVariant actionBarActiveColor READ actionBarActiveColor NOTIFY changed)
    Q_PROPERTY(QVariant actionBarPassiveColor READ actionBarPassiveColor NOTIFY changed)
    Q_PROPERTY(QVariant actionBarActiveItemColor READ actionBarActiveItemColor NOTIFY changed)
    Q_PROPERTY(QVariant actionBarPassiveItemColor READ actionBarPassiveItemColor NOTIFY changed)
    Q_PROPERTY(QVariant headerBackgroundColor READ headerBackgroundColor NOTIFY changed)
    Q_PROPERTY(QVariant headerForegroundColor READ headerForegroundColor NOTIFY changed)
    Q_PROPERTY(QVariant warningBackgroundColor READ warningBackgroundColor NOTIFY changed)
    Q_PROPERTY(QVariant warningForegroundColor READ warningForegroundColor NOTIFY changed)
    Q_PROPERTY(QVariant schedulerBackgroundColor READ schedulerBackgroundColor NOTIFY changed)
    Q_PROPERTY(QVariant schedulerForegroundColor READ schedulerForegroundColor NOTIFY changed)
    Q_PROPERTY(QVariant textColor READ textColor NOTIFY changed)
    Q_PROPERTY(QVariant iconColor READ iconColor NOTIFY changed)
    Q_PROPERTY(QVariant dialogItemColor READ dialogItemColor NOTIFY changed)
    Q_PROPERTY(bool iconFullColor READ iconFullColor NOTIFY changed)
    Q_PROPERTY(bool schedulersScreen READ schedulersScreen NOTIFY changed)
    Q_PROPERTY(bool schedulersDropdown READ schedulersDropdown NOTIFY changed)
    Q_PROPERTY(bool floatingAlarmsReset READ floatingAlarmsReset NOTIFY changed)
    Q_PROPERTY(QString tabBarStyle READ tabBarStyle NOTIFY changed) // "FULL", "NO_TABS", "GONE" or ""
    Q_PROPERTY(double textScale READ textScale NOTIFY changed)
    Q_PROPERTY(int sFontSize READ sFontSize CONSTANT)
    Q_PROPERTY(int mFontSize READ mFontSize CONSTANT)
    Q_PROPERTY(int listFontSize READ listFontSize CONSTANT)
    Q_PROPERTY(int lFontSize READ lFontSize CONSTANT)
    Q_PROPERTY(int xlFontSize READ xlFontSize CONSTANT)
    Q_PROPERTY(int buttonFontSize READ buttonFontSize CONSTANT)
    Q_PROPERTY(int defaultFontSize READ defaultFontSize CONSTANT)
    Q_PROPERTY(int headerFontSize READ headerFontSize CONSTANT)
    Q_PROPERTY(int screenTitleFontSize READ screenTitleFontSize CONSTANT)
    Q_PROPERTY(int tabIconSize READ tabIconSize CONSTANT)
    Q_PROPERTY(int widgetPadding READ widgetPadding NOTIFY changed)
    Q_PROPERTY(double screenWidth READ screenWidth NOTIFY changed)
    Q_PROPERTY(int deviceButtonSize READ deviceButtonSize NOTIFY changed)
    Q_PROPERTY(QString arrow READ arrow CONSTANT)
public:
    static Theme *instance();
    static Theme *create(QQmlEngine *, QJSEngine *) { return instance(); }

    [[nodiscard]] bool light() const;
    [[nodiscard]] int materialTheme() const { return light() ? 0 : 1; }
    // The configuration's base theme, text sizes scaled for this platform.
    [[nodiscard]] BaseTheme base() const;
    [[nodiscard]] TextStyle defaultTextStyle() const;
    [[nodiscard]] QColor dividerColor() const;
    [[nodiscard]] QVariant backgroundColor() const;
    [[nodiscard]] QVariant buttonPassiveInsideColor() const;
    [[nodiscard]] QVariant buttonPassiveBorderColor() const;
    [[nodiscard]] QVariant buttonActiveBorderColor() const;
    [[nodiscard]] QVariant actionBarActiveColor() const;
    [[nodiscard]] QVariant actionBarPassiveColor() const;
    [[nodiscard]] QVariant actionBarActiveItemColor() const;
    [[nodiscard]] QVariant actionBarPassiveItemColor() const;
    [[nodiscard]] QVariant headerBackgroundColor() const;
    [[nodiscard]] QVariant headerForegroundColor() const;
    [[nodiscard]] QVariant warningBackgroundColor() const;
    [[nodiscard]] QVariant warningForegroundColor() const;
    [[nodiscard]] QVariant schedulerBackgroundColor() const;
    [[nodiscard]] QVariant schedulerForegroundColor() const;
    [[nodiscard]] QVariant textColor() const;
    [[nodiscard]] QVariant iconColor() const;
    [[nodiscard]] QVariant dialogItemColor() const;
    [[nodiscard]] bool iconFullColor() const;
    [[nodiscard]] bool schedulersScreen() const;
    [[nodiscard]] bool schedulersDropdown() const;
    [[nodiscard]] bool floatingAlarmsReset() const;
    [[nodiscard]] QString tabBarStyle() const;
    [[nodiscard]] double textScale() const;
    [[nodiscard]] int sFontSize() const;
    [[nodiscard]] int mFontSize() const;
    [[nodiscard]] int listFontSize() const;
    [[nodiscard]] int lFontSize() const;
    [[nodiscard]] int xlFontSize() const;
    [[nodiscard]] int buttonFontSize() const;
    [[nodiscard]] int defaultFontSize() const;
    [[nodiscard]] int headerFontSize() const;
    [[nodiscard]] int screenTitleFontSize() const;
    [[nodiscard]] int tabIconSize() const;
    [[nodiscard]] int widgetPadding() const;
    [[nodiscard]] double screenWidth() const;
    [[nodiscard]] int deviceButtonSize() const;
    [[nodiscard]] QString arrow() const;

    // A logical font size scaled for this platform.
    Q_INVOKABLE [[nodiscard]] int fontSize(double logicalSize) const;
    // The colour of a hex text ("#RRGGBB", "#AARRGGBB"), null when it is none.
    Q_INVOKABLE [[nodiscard]] QVariant hexToColor(const QString &text) const;
    // Black, white or the preferred colour (null: black), whichever reads on the background.
    Q_INVOKABLE [[nodiscard]] QVariant contrastColor(const QVariant &background, const QVariant &preferred = {}) const;
    Q_INVOKABLE [[nodiscard]] QColor makeTransparent(const QVariant &color) const;
    // A Material elevation, or 0 where the scene is drawn by the software
    // renderer: it cannot draw the shadow effect, and a control drawn with one
    // would lose its whole background (a dialog's sheet, a switch's thumb).
    Q_INVOKABLE [[nodiscard]] int elevation(int level) const;
    [[nodiscard]] bool shadows() const;
    // The window whose width the layout follows.
    Q_INVOKABLE void trackWindow(QQuickWindow *window);

Q_SIGNALS:
    void changed();

private:
    Theme();
    QPointer<QQuickWindow> m_window;
};
