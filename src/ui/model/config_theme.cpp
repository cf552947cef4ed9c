/*
 * Holds the configuration's look in static fields of ConfigTheme, and tells listeners through one
 * shared ConfigThemeSignals object when they change. initLauncher fills a few fields from the
 * brand before any configuration. init then reads each field from its own host method in a fixed
 * order, and reset returns them to their defaults. Each of the three emits changed, and init does
 * so even when it stops on a failing call. apply pushes the light or dark Material theme, with the
 * base theme's accent and primary colours, onto a QML object.
 */
#include "config_theme.h"

#include "model/app_brand.h"
#include "ui/app_theme.h"
#include "utils/log.h"
#include "utils/mc.h"
#include "utils/ui_utils.h"

#include <QQmlComponent>
#include <QQmlContext>
#include <QQmlEngine>
#include <QQmlProperty>

#include <array>
#include <functional>
#include <memory>

namespace {
bool isTrue(const QString &text) { return text == QLatin1String("true"); }

// Emits the change when it leaves, also when init fails half way: the fields
// read so far are new.
struct EmitChanged {
    ~EmitChanged() { emit ConfigTheme::notifier()->changed(); }
};

// A context that knows the Material style's attached type, so "Material.theme"
// can be written on objects made outside QML files that import it.
QQmlContext *materialContext(QQmlEngine *engine)
{
    // One per engine, owned by it.
    static const char *kName = "veltranoMaterialContext";
    // Looks only among the engine's direct children for the object made on an earlier call, so
    // each engine builds the component once.
    auto *anchor = engine->findChild<QObject *>(QLatin1String(kName), Qt::FindDirectChildrenOnly);
    if (!anchor) {
        QQmlComponent component(engine);
        // The source lives in memory, so the URL is empty; only the imports matter, and the object
        // itself is empty.
        component.setData("import QtQuick.Controls.Material\nimport QtQml\nQtObject {}", QUrl());
        anchor = component.create();
        // If the component fails to build, there is no context and apply returns false.
        if (!anchor) return nullptr;
        anchor->setObjectName(QLatin1String(kName));
        // Parenting to the engine keeps the object, and with it its context, alive as long as the
        // engine, and lets findChild find it next time.
        anchor->setParent(engine);
    }
    return qmlContext(anchor);
}
} // namespace

ConfigThemeSignals *ConfigTheme::notifier()
{
    // Made on first use and never deleted, so the pointer stays valid for the whole process and
    // every listener connects to the same object.
    static auto *signals_ = new ConfigThemeSignals;
    return signals_;
}

std::optional<QColor> ConfigTheme::hexToColor(const QString &text) { return colorparse::parse(text, true); }

std::optional<TabBarStyle> ConfigTheme::tabBarStyleFromName(const QString &name)
{
    // Compares against tabBarStyleName, so names and parsing stay in step; case is ignored, e.g.
    // "no_tabs" gives NO_TABS, while "NOTABS" or a null text gives nullopt.
    for (TabBarStyle style : {TabBarStyle::FULL, TabBarStyle::NO_TABS, TabBarStyle::GONE})
        if (name.compare(tabBarStyleName(style), Qt::CaseInsensitive) == 0) return style;
    return std::nullopt;
}

QString ConfigTheme::tabBarStyleName(TabBarStyle style)
{
    switch (style) {
    case TabBarStyle::FULL: return QStringLiteral("FULL");
    case TabBarStyle::NO_TABS: return QStringLiteral("NO_TABS");
    case TabBarStyle::GONE: return QStringLiteral("GONE");
    }
    // Reached only for a value outside the three enumerators, and gives a null text.
    return QString();
}

QCoro::Task<void> ConfigTheme::init()
{
    Log::debug(QStringLiteral("ConfigTheme init"));
    // Declared first so that its destructor runs on every exit: after the last field, or when an
    // awaited call throws and the coroutine unwinds.
    EmitChanged emitChanged;
    const auto text = [](const char *method) { return MC::call(QString::fromLatin1(method)); };
    const auto color = [](const QString &value) { return hexToColor(value); };

    // Each co_await finishes before the next call starts, so fields fill strictly in this order,
    // and a throw leaves the later ones as they were.
    baseTheme = co_await text("theme::baseStyle");
    backgroundColor = color(co_await text("theme::backgroundColor"));
    buttonPassiveInsideColor = color(co_await text("theme::buttonPassiveInsideColor"));
    buttonPassiveBorderColor = color(co_await text("theme::buttonPassiveBorderColor"));
    buttonActiveBorderColor = color(co_await text("theme::buttonActiveBorderColor"));
    actionBarActiveColor = color(co_await text("theme::actionBarActiveColor"));
    actionBarPassiveColor = color(co_await text("theme::actionBarPassiveColor"));
    actionBarActiveItemColor = color(co_await text("theme::actionBarActiveItemColor"));
    actionBarPassiveItemColor = color(co_await text("theme::actionBarPassiveItemColor"));
    headerBackgroundColor = color(co_await text("theme::headerBackgroundColor"));
    headerForegroundColor = color(co_await text("theme::headerForegroundColor"));
    warningBackgroundColor = color(co_await text("theme::warningBackgroundColor"));
    warningForegroundColor = color(co_await text("theme::warningForegroundColor"));
    schedulerBackgroundColor = color(co_await text("theme::schedulerBackgroundColor"));
    schedulerForegroundColor = color(co_await text("theme::schedulerForegroundColor"));
    textColor = color(co_await text("theme::textColor"));
    iconColor = color(co_await text("theme::iconColor"));
    dialogItemColor = color(co_await text("theme::dialogItemColor"));
    // Flags are on only for the exact text "true"; any other answer turns them off.
    iconFullColor = isTrue(co_await text("theme::iconFullColor"));
    schedulersScreen = isTrue(co_await text("theme::schedulersScreen"));
    schedulersDropdown = isTrue(co_await text("theme::schedulersDropdown"));
    floatingAlarmsReset = isTrue(co_await text("theme::floatingAlarmsReset"));
    // A name that is none of the three styles gives nullopt, not a default style.
    tabBarStyle = tabBarStyleFromName(co_await text("theme::screenTabs"));
}

void ConfigTheme::initLauncher()
{
    Log::debug(QStringLiteral("ConfigTheme init launcher"));
    const bool dravo = AppBrand::isDravo();
    // Only DRAVO gets the dark base here; the fields this method does not set keep whatever they
    // held.
    baseTheme = dravo ? QStringLiteral("DARK") : QStringLiteral("LIGHT");
    backgroundColor = AppBrand::launcherBackgroundColor();
    textColor = dravo ? QColor(Qt::white) : QColor(Qt::black);
    actionBarPassiveColor = AppBrand::primaryColor();
    emit notifier()->changed();
}

QColor ConfigTheme::dividerColor()
{
    // Light base: black at alpha 31 (255 * 0.12 = 30.6). Any other base: white at alpha 77 (255 *
    // 0.30 = 76.5).
    return isLight() ? QColor(0, 0, 0, qRound(255 * 0.12)) : QColor(255, 255, 255, qRound(255 * 0.30));
}

bool ConfigTheme::apply(QObject *view)
{
    // A view without a QML engine, or a Material context that fails to build, makes apply return
    // false before anything is written.
    QQmlEngine *engine = view ? qmlEngine(view) : nullptr;
    QQmlContext *context = engine ? materialContext(engine) : nullptr;
    if (!context) return false;
    QQmlProperty theme(view, QStringLiteral("Material.theme"), context);
    // Material.Light is 0, Material.Dark 1.
    if (!theme.isValid() || !theme.write(isLight() ? 0 : 1)) return false;
    // Toggles and accents of the base theme, which the window's may not be.
    const BaseTheme base = isLight() ? AppTheme::getLightAppTheme() : AppTheme::getDarkAppTheme();
    // These two writes are not checked; once the theme is written, apply returns true whatever
    // they do.
    QQmlProperty(view, QStringLiteral("Material.accent"), context).write(base.accentColor);
    QQmlProperty(view, QStringLiteral("Material.primary"), context).write(base.primaryColor);
    return true;
}

void ConfigTheme::reset()
{
    baseTheme = QString();
    // Every colour the configuration sets is emptied except the two warning colours, which get
    // their non-empty defaults next.
    for (auto *field : {&backgroundColor, &buttonPassiveInsideColor, &buttonPassiveBorderColor,
                        &buttonActiveBorderColor, &actionBarActiveColor, &actionBarPassiveColor,
                        &actionBarActiveItemColor, &actionBarPassiveItemColor, &headerBackgroundColor,
                        &headerForegroundColor, &schedulerBackgroundColor, &schedulerForegroundColor, &textColor,
                        &iconColor, &dialogItemColor})
        field->reset();
    // The same defaults the header declares, so after reset the fields match their values before
    // any load.
    warningBackgroundColor = QColor(0xA0, 0x00, 0x0C);
    warningForegroundColor = QColor(Qt::white);
    iconFullColor = schedulersScreen = schedulersDropdown = floatingAlarmsReset = false;
    tabBarStyle.reset();
    // Listeners re-read the fields, now at their defaults.
    emit notifier()->changed();
}
