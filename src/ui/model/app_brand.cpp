/*
 * Maps the brand code the host reports at start-up to one row of a fixed table of names, colours,
 * logos and demo configurations. init must run first: it stores the cached "brand::name" and
 * "brand::registration" answers. Every accessor then looks up the row for the stored code again on
 * each call. Codes not in the table, a null code before init included, get the last row.
 */
#include "app_brand.h"

#include "utils/log.h"
#include "utils/mc.h"
#include "utils/translation.h"

namespace {
// One edition's look; a null logo makes launcherLogo pick a file by system language.
struct BrandRow {
    const char *code; // nullptr: every other code
    const char *appName;
    QRgb primary;
    QRgb primaryDark;
    const char *logo;
    const char *demoConfig;
};

// Looked up in this order; the last row takes every other code.
constexpr BrandRow kBrands[] = {
    {"BRISKO", "Brisko", 0xFF0082CC, 0xFF00609B, "assets/brand_launcher_logo_brisko.svg", "C-DEMO-BRIS-KO01"},
    {"MERU", "Ketla", 0xFF146357, 0xFF032D39, "assets/brand_launcher_logo_ketla.svg", "C-DEMO-KETL-A001"},
    {"QUENLOR", "Quenlor PRV", 0xFFDD3416, 0xFF990000, nullptr, "C-DEMO-QUEN-LOR1"},
    {"DRAVO", "Tidemar", 0xFFED6825, 0xFFD05C20, "assets/brand_launcher_logo_dravo.svg", "C-DEMO-DRAV-O001"},
    {"GALLOVINTA", "KORVAPP", 0xFFE61E24, 0xFF545463, "assets/brand_launcher_logo_korvfan.svg", "C-DEMO-KORV-0001"},
    {nullptr, "Veltrano App", 0xFF00ADEF, 0xFF0082B3, "assets/veltrano-logo-vertical.svg", "C-DEMO-VELT-R001"},
};

// Linear scan: the first row whose code equals the customer exactly, case included, wins. The
// null-code row is last and catches the rest, e.g. "VELTRANO" or a null customer gives "Veltrano
// App".
const BrandRow &row()
{
    const QString code = AppBrand::customer();
    for (const BrandRow &r : kBrands)
        if (!r.code || code == QLatin1String(r.code)) return r;
    return kBrands[std::size(kBrands) - 1];
}
} // namespace

QCoro::Task<void> AppBrand::init()
{
    s_customer = co_await MC::callCached(QStringLiteral("brand::name"));
    // Only the exact text "true" turns registration on; any other answer, null included, leaves it
    // off.
    s_registration = co_await MC::callCached(QStringLiteral("brand::registration")) == QLatin1String("true");
    Log::info(QStringLiteral("Brand customer: ") + s_customer +
              (s_registration ? QStringLiteral(" with registration") : QString()));
}

QString AppBrand::appName() { return QString::fromUtf8(row().appName); }
QColor AppBrand::primaryColor() { return QColor::fromRgba(row().primary); }
QColor AppBrand::primaryColorDark() { return QColor::fromRgba(row().primaryDark); }
QString AppBrand::demoConfig() { return QString::fromUtf8(row().demoConfig); }

QString AppBrand::launcherLogo()
{
    // Only the QUENLOR row has no logo: a "de" system language gives
    // assets/brand_launcher_logo_quenlor_de.svg, any other language the _en file.
    if (const char *logo = row().logo) return QString::fromUtf8(logo);
    const bool german = Translation::systemLanguage == QLatin1String("de");
    return QStringLiteral("assets/brand_launcher_logo_quenlor_") + (german ? QStringLiteral("de") : QStringLiteral("en")) + QStringLiteral(".svg");
}

QColor AppBrand::launcherBackgroundColor() { return isDravo() ? QColor(0x30, 0x30, 0x30) : QColor(Qt::white); }

QColor AppBrand::launcherIconColor()
{
    // 255 * 0.7 = 178.5, rounded to 179, so DRAVO gets white at alpha 179 of 255.
    return isDravo() ? QColor(255, 255, 255, qRound(255 * 0.7)) : QColor(0x55, 0x55, 0x55);
}

void AppBrand::setForTest(const QString &customer, bool registration)
{
    s_customer = customer;
    s_registration = registration;
}
