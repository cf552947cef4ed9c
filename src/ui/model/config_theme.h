#pragma once

#include <QColor>
#include <QCoro/QCoroTask>
#include <QObject>
#include <QString>

#include <optional>

// How the main screen shows its fixed screens.
enum class TabBarStyle { FULL, NO_TABS, GONE };

// Tells views that the configuration theme was (re)loaded.
class ConfigThemeSignals : public QObject {
    Q_OBJECT
Q_SIGNALS:
    void changed();
};

// The colours and style flags the loaded configuration prescribes, read from
// the host core each time a configuration is loaded; before that, the
// launcher's own variant. Colours are null when the configuration gives none.
class ConfigTheme {
public:
    static inline QString baseTheme; // "LIGHT" selects the light base theme, anything else the dark one
    static inline std::optional<QColor> backgroundColor;
    static inline std::optional<QColor> buttonPassiveInsideColor;
    static inline std::optional<QColor> buttonPassiveBorderColor;
    static inline std::optional<QColor> buttonActiveBorderColor;
    static inline std::optional<QColor> actionBarActiveColor;
    static inline std::optional<QColor> actionBarPassiveColor;
    static inline std::optional<QColor> actionBarActiveItemColor;
    static inline std::optional<QColor> actionBarPassiveItemColor;
    static inline std::optional<QColor> headerBackgroundColor;
    static inline std::optional<QColor> headerForegroundColor;
    static inline std::optional<QColor> warningBackgroundColor = QColor(0xA0, 0x00, 0x0C);
    static inline std::optional<QColor> warningForegroundColor = QColor(Qt::white);
    static inline std::optional<QColor> schedulerBackgroundColor;
    static inline std::optional<QColor> schedulerForegroundColor;
    static inline std::optional<QColor> textColor;
    static inline std::optional<QColor> iconColor;
    static inline std::optional<QColor> dialogItemColor;
    static inline bool iconFullColor = false;
    static inline bool schedulersScreen = false;
    static inline bool schedulersDropdown = false;
    static inline bool floatingAlarmsReset = false;
    static inline std::optional<TabBarStyle> tabBarStyle;

    // Reads every field from its "theme::" host method, one call after the
    // other. A failing call fails it; the fields read before keep their new values.
    static QCoro::Task<void> init();
    // The launcher's look, before any configuration: from the brand.
    static void initLauncher();

    [[nodiscard]] static bool isLight() { return baseTheme == QLatin1String("LIGHT"); }
    [[nodiscard]] static QColor dividerColor();

    // Gives a view (a popup, a page, any item) the light or the dark base
    // theme of the configuration. False when the object takes no theme.
    static bool apply(QObject *view);
    static bool applyDialogTheme(QObject *view) { return apply(view); }
    // Screens announce their bar colour when they build; the look does not depend on it.
    static void applyMainTheme(const std::optional<QColor> &) {}
    static void applyLauncherTheme(const std::optional<QColor> &) {}

    // As UiUtils::hexToColor, and also reads the older RRGGBBFF form.
    [[nodiscard]] static std::optional<QColor> hexToColor(const QString &text);
    // FULL, NO_TABS or GONE in any case; null for anything else.
    [[nodiscard]] static std::optional<TabBarStyle> tabBarStyleFromName(const QString &name);
    [[nodiscard]] static QString tabBarStyleName(TabBarStyle style);

    [[nodiscard]] static ConfigThemeSignals *notifier();
    // Back to the values before any load (a new session, tests).
    static void reset();
    static void resetForTest() { reset(); }
};
