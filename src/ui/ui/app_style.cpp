/*
 * Backs the QML singleton that views read for the brand, the root theme, the toolkit labels and
 * translated texts. Each getter forwards to AppBrand, AppTheme, the translation functions or
 * SystemLanguageMaterialLocalizations at read time, so nothing is cached here. The single instance
 * emits changed when translations load and when refresh is called, and every NOTIFY property
 * re-reads on that signal.
 */
#include "app_style.h"

#include "model/app_brand.h"
#include "utils/translation.h"


AppStyle::AppStyle()
{
    connect(Translation::notifier(), &TranslationSignals::loaded, this, &AppStyle::changed);
}

AppStyle *AppStyle::instance()
{
    // Built once, on the first call, as a function-local static. CppOwnership stops the QML
    // engine, which receives the instance through create, from deleting it.
    static AppStyle *style = [] {
        auto *s = new AppStyle;
        QJSEngine::setObjectOwnership(s, QJSEngine::CppOwnership);
        return s;
    }();
    return style;
}

QString AppStyle::appName() const { return AppBrand::appName(); }
// Only the Tidemar edition has a dark root theme.
bool AppStyle::dark() const { return AppBrand::isDravo(); }
QColor AppStyle::primaryColor() const { return AppBrand::primaryColor(); }
QColor AppStyle::primaryColorDark() const { return AppBrand::primaryColorDark(); }
QColor AppStyle::launcherBackgroundColor() const { return AppBrand::launcherBackgroundColor(); }
QColor AppStyle::launcherIconColor() const { return AppBrand::launcherIconColor(); }
// Scales the brand's theme by textScale. With the desktop factor of 1.15, a 14 px body text
// becomes qRound(16.1) = 16.
BaseTheme AppStyle::rootTheme() const { return AppTheme::getAppTheme().scaled(textScale()); }

QUrl AppStyle::launcherLogo() const
{
    return QUrl(QStringLiteral("qrc:/") + AppBrand::launcherLogo());
}

double AppStyle::textScaleOffset() { return AppTheme::getTextStyleFactorOffset(); }

QString AppStyle::okLabel() const { return SystemLanguageMaterialLocalizations::okButtonLabel(); }
QString AppStyle::cancelLabel() const { return SystemLanguageMaterialLocalizations::cancelButtonLabel(); }
QString AppStyle::menuLabel() const { return SystemLanguageMaterialLocalizations::openAppDrawerTooltip(); }
QString AppStyle::amLabel() const { return SystemLanguageMaterialLocalizations::anteMeridiemAbbreviation(); }
QString AppStyle::pmLabel() const { return SystemLanguageMaterialLocalizations::postMeridiemAbbreviation(); }

namespace {
std::optional<QString> placeholderValue(const QVariant &p)
{
    // An argument that is left out, undefined or null gives nullopt, so TS and TSU get no
    // placeholder value rather than a converted one.
    if (!p.isValid() || p.isNull()) return std::nullopt;
    return p.toString();
}
} // namespace

QString AppStyle::ts(const QString &key, const QVariant &p) const { return TS(key, placeholderValue(p)); }
QString AppStyle::tsu(const QString &key, const QVariant &p) const { return TSU(key, placeholderValue(p)); }
