#pragma once

#include "ui/app_theme.h"

#include <QColor>
#include <QObject>
#include <QPointer>
#include <QQmlEngine>
#include <QVariant>

#include <QQuickWindow>

// What views read of the configuration's theme, the base theme it selects and
// the layout sizes. Every value is valid: a colour the configuration leaves
// out is resolved here to what views draw without it, so views bind to plain
// values. Each group of properties notifies by what changes it, so a window
// resize re-evaluates only the bindings of sizes whose value moved:
// - configChanged: a configuration's theme or the launcher's was loaded;
// - baseChanged: the base theme's value changed (light or dark, text scale);
// - textScaleChanged: the platform's text scale changed;
// - sizesChanged: the device button size or the padding changed (the
//   window's width class, the platform);
// - screenWidthChanged: the window's width changed.
class Theme : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(bool light READ light NOTIFY configChanged)
    // False where the software renderer draws the scene (see elevation()).
    Q_PROPERTY(bool shadows READ shadows CONSTANT)
    Q_PROPERTY(int materialTheme READ materialTheme NOTIFY configChanged)
    Q_PROPERTY(BaseTheme base READ base NOTIFY baseChanged)
    Q_PROPERTY(TextStyle defaultTextStyle READ defaultTextStyle NOTIFY textScaleChanged)
    Q_PROPERTY(QColor dividerColor READ dividerColor NOTIFY configChanged)
    Q_PROPERTY(QColor backgroundColor READ backgroundColor NOTIFY configChanged)
    Q_PROPERTY(QColor buttonPassiveInsideColor READ buttonPassiveInsideColor NOTIFY configChanged)
    Q_PROPERTY(QColor buttonPassiveBorderColor READ buttonPassiveBorderColor NOTIFY configChanged)
    Q_PROPERTY(QColor buttonActiveBorderColor READ buttonActiveBorderColor NOTIFY configChanged)
    Q_PROPERTY(QColor actionBarActiveColor READ actionBarActiveColor NOTIFY configChanged)
    Q_PROPERTY(QColor actionBarPassiveColor READ actionBarPassiveColor NOTIFY configChanged)
    Q_PROPERTY(QColor actionBarActiveItemColor READ actionBarActiveItemColor NOTIFY configChanged)
    Q_PROPERTY(QColor actionBarPassiveItemColor READ actionBarPassiveItemColor NOTIFY configChanged)
    Q_PROPERTY(QColor headerBackgroundColor READ headerBackgroundColor NOTIFY configChanged)
    Q_PROPERTY(QColor headerForegroundColor READ headerForegroundColor NOTIFY configChanged)
    Q_PROPERTY(QColor warningBackgroundColor READ warningBackgroundColor NOTIFY configChanged)
    Q_PROPERTY(QColor warningForegroundColor READ warningForegroundColor NOTIFY configChanged)
    Q_PROPERTY(QColor schedulerBackgroundColor READ schedulerBackgroundColor NOTIFY configChanged)
    Q_PROPERTY(QColor schedulerForegroundColor READ schedulerForegroundColor NOTIFY configChanged)
    Q_PROPERTY(QColor textColor READ textColor NOTIFY configChanged)
    Q_PROPERTY(QColor iconColor READ iconColor NOTIFY configChanged)
    Q_PROPERTY(QColor dialogItemColor READ dialogItemColor NOTIFY configChanged)
    Q_PROPERTY(bool iconFullColor READ iconFullColor NOTIFY configChanged)
    Q_PROPERTY(bool schedulersScreen READ schedulersScreen NOTIFY configChanged)
    Q_PROPERTY(bool schedulersDropdown READ schedulersDropdown NOTIFY configChanged)
    Q_PROPERTY(bool floatingAlarmsReset READ floatingAlarmsReset NOTIFY configChanged)
    Q_PROPERTY(QString tabBarStyle READ tabBarStyle NOTIFY configChanged) // "FULL", "NO_TABS", "GONE" or ""
    Q_PROPERTY(double textScale READ textScale NOTIFY textScaleChanged)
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
    Q_PROPERTY(int widgetPadding READ widgetPadding NOTIFY sizesChanged)
    Q_PROPERTY(double screenWidth READ screenWidth NOTIFY screenWidthChanged)
    Q_PROPERTY(int deviceButtonSize READ deviceButtonSize NOTIFY sizesChanged)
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

    // The configuration's colours; where it gives none, what views draw instead.
    // Grounds: the screen white, the action bar black, the warning red, the
    // others none (transparent).
    [[nodiscard]] QColor backgroundColor() const;
    [[nodiscard]] QColor buttonPassiveInsideColor() const;
    [[nodiscard]] QColor buttonPassiveBorderColor() const;
    [[nodiscard]] QColor actionBarPassiveColor() const;
    [[nodiscard]] QColor headerBackgroundColor() const;
    [[nodiscard]] QColor warningBackgroundColor() const;
    [[nodiscard]] QColor schedulerBackgroundColor() const;
    // On the action bar and the warning strip: white.
    [[nodiscard]] QColor actionBarActiveColor() const;
    [[nodiscard]] QColor actionBarActiveItemColor() const;
    [[nodiscard]] QColor actionBarPassiveItemColor() const;
    [[nodiscard]] QColor warningForegroundColor() const;
    // Texts, icons and outlines on the screen: black on a light theme, white on a dark one.
    [[nodiscard]] QColor buttonActiveBorderColor() const;
    [[nodiscard]] QColor headerForegroundColor() const;
    [[nodiscard]] QColor schedulerForegroundColor() const;
    [[nodiscard]] QColor textColor() const;
    [[nodiscard]] QColor iconColor() const;
    [[nodiscard]] QColor dialogItemColor() const;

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
    // Black, white or the preferred colour (null: black), whichever reads on
    // the background; the preferred colour (black when none) without a background.
    Q_INVOKABLE [[nodiscard]] QColor contrastColor(const QVariant &background, const QVariant &preferred = {}) const;
    Q_INVOKABLE [[nodiscard]] QColor makeTransparent(const QVariant &color) const;
    // A Material elevation, or 0 where the scene is drawn by the software
    // renderer: it cannot draw the shadow effect, and a control drawn with one
    // would lose its whole background (a dialog's sheet, a switch's thumb).
    Q_INVOKABLE [[nodiscard]] int elevation(int level) const;
    [[nodiscard]] bool shadows() const;
    // The window whose width the layout follows.
    Q_INVOKABLE void trackWindow(QQuickWindow *window);

Q_SIGNALS:
    void configChanged();
    void baseChanged();
    void textScaleChanged();
    void sizesChanged();
    void screenWidthChanged();

private:
    Theme();
    void configLoaded();
    void widthChanged();
    // Emit the signal of each value that differs from what was last announced.
    void checkTextScaleAndBase();
    void checkSizes();
    void checkScreenWidth();

    QPointer<QQuickWindow> m_window;
    // What views were last told.
    double m_textScale = 0;
    BaseTheme m_base;
    int m_deviceButtonSize = 0;
    int m_widgetPadding = 0;
    double m_screenWidth = 0;
};
