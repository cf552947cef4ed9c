// brand (the edition, fixed for the process), customer and theme (of the loaded configuration).
#include "demo_host_core.h"
#include "engine.h"
#include "modules.h"

#include <QJsonObject>

namespace demo {

namespace {
struct BrandFacts {
    const char *code;
    const char *qrLinkHost; // identity links printed on this brand's devices
    const char *hubWiFiName;
};
// Identity hosts and hub network names of the editions; the last row serves every other code.
constexpr BrandFacts kBrands[] = {
    {"BRISKO", "id.brisko.eu", "Brisko"},
    {"MERU", "id.ketla.eu", "Ketla"},
    {"QUENLOR", "id.quenlor.eu", "Quenlor"},
    {"DRAVO", "id.tidemar.eu", "Tidemar"},
    {"GALLOVINTA", "id.korvapp.eu", "Korvapp"},
    {"VELTRANO", "id.veltrano.eu", "Veltrano"},
};

const BrandFacts &brandOf(const QString &code)
{
    for (const BrandFacts &b : kBrands)
        if (code == QLatin1String(b.code)) return b;
    return kBrands[std::size(kBrands) - 1];
}

const char *const kColours[] = {
    "backgroundColor", "buttonPassiveInsideColor", "buttonPassiveBorderColor", "buttonActiveBorderColor",
    "actionBarActiveColor", "actionBarPassiveColor", "actionBarActiveItemColor", "actionBarPassiveItemColor",
    "headerBackgroundColor", "headerForegroundColor", "warningBackgroundColor", "warningForegroundColor",
    "schedulerBackgroundColor", "schedulerForegroundColor", "textColor", "iconColor", "dialogItemColor", "dotsColor",
};
const char *const kTexts[] = {"baseStyle", "screenTabs", "tabBarImage"};
const char *const kFlags[] = {"iconFullColor", "schedulersScreen", "schedulersDropdown", "floatingAlarmsReset", "dots", "hmiWebMenu"};
} // namespace

void registerThemeMethods(DemoHostCore &core, Engine &engine)
{
    const DemoOptions &o = core.options();
    core.add("brand::name", [&o](const Args &) { return o.brand; });
    core.add("brand::registration", [&o](const Args &) { return boolText(o.registration); });
    core.add("brand::qrLinkHost", [&o](const Args &) { return QString::fromLatin1(brandOf(o.brand).qrLinkHost); });
    core.add("brand::hubWiFiName", [&o](const Args &) { return QString::fromLatin1(brandOf(o.brand).hubWiFiName); });

    // Null before any configuration is loaded: the launcher asks after dropping one.
    core.add("customer::name", [&engine](const Args &) -> QString {
        if (!engine.hasHouse()) return {};
        const QJsonValue code = engine.house().customer().value(QLatin1String("code"));
        return code.isString() ? code.toString() : QString();
    });

    // A theme is read before any configuration is loaded too: then every value is null.
    for (const char *key : kColours) {
        core.add(QStringLiteral("theme::") + QLatin1String(key), [&engine, key = QString::fromLatin1(key)](const Args &) -> QString {
            if (!engine.hasHouse()) return {};
            const QJsonValue v = engine.house().theme().value(key);
            return v.isString() ? v.toString() : QString();
        });
    }
    for (const char *key : kTexts) {
        core.add(QStringLiteral("theme::") + QLatin1String(key), [&engine, key = QString::fromLatin1(key)](const Args &) -> QString {
            if (!engine.hasHouse()) return {};
            const QJsonValue v = engine.house().theme().value(key);
            return v.isString() ? v.toString() : QString();
        });
    }
    for (const char *key : kFlags) {
        core.add(QStringLiteral("theme::") + QLatin1String(key), [&engine, key = QString::fromLatin1(key)](const Args &) {
            return boolText(engine.hasHouse() && engine.house().theme().value(key).toBool(false));
        });
    }
}

} // namespace demo
