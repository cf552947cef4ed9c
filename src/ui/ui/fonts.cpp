/*
 * Makes sure the font families the app asks for can be found. For each wanted family it registers
 * the system's other spellings as substitutes. When neither the family nor a substitute is
 * installed, it loads matching files from the usual font directories. Each family then goes into
 * the report's available or missing list, as does the icon font loaded from resources. Last, it
 * sets the application font to the theme's default text style, scaled by the text scale factor.
 */
#include "fonts.h"

#include "ui/app_theme.h"
#include "ui/font.h"
#include "ui/icons.h"
#include "utils/log.h"

#include <QDir>
#include <QDirIterator>
#include <QFont>
#include <QFontDatabase>
#include <QGuiApplication>

namespace {
struct Wanted {
    QString family;
    QStringList files; // file names to look for when the system lacks the family
};

const QList<Wanted> &wanted()
{
    // The files are matched by name in every directory below each font root.
    static const QList<Wanted> list = {
        {Font::ROBOTO, {QStringLiteral("Roboto-Light.ttf"), QStringLiteral("Roboto-Regular.ttf")}},
        {Font::ROBOTO_MONO, {QStringLiteral("RobotoMono-Light.ttf"), QStringLiteral("RobotoMono-Regular.ttf")}},
        {Font::NOTO_SANS, {QStringLiteral("NotoSans-Light.ttf"), QStringLiteral("NotoSans-Regular.ttf")}},
        {Font::NOTO_SANS_SYMBOLS, {QStringLiteral("NotoSansSymbols-Regular.ttf")}},
        {Font::NOTO_SANS_SYMBOLS_2, {QStringLiteral("NotoSansSymbols2-Regular.ttf")}},
        {Font::NOTO_SANS_CJK, {QStringLiteral("NotoSansCJK-Regular.ttc")}},
        {Font::NOTO_EMOJI, {QStringLiteral("NotoColorEmoji.ttf"), QStringLiteral("NotoEmoji-Regular.ttf")}},
        {Icons::MATERIAL_ICONS, {QStringLiteral("MaterialIcons-Regular.ttf"), QStringLiteral("MaterialIcons-Regular.otf")}},
    };
    return list;
}

QStringList fontDirs()
{
    // Searched in this order, so system directories come before the user's own fonts.
    return {QStringLiteral("/usr/share/fonts"), QStringLiteral("/usr/local/share/fonts"),
            QDir::homePath() + QStringLiteral("/.local/share/fonts")};
}

// The first installed family among the name and its substitutes.
QString installedFamily(const QString &family)
{
    // The name itself is checked before its substitutes, so an installed app family is used as is.
    if (QFontDatabase::hasFamily(family)) return family;
    for (const QString &substitute : Fonts::substitutesFor(family))
        if (QFontDatabase::hasFamily(substitute)) return substitute;
    return QString();
}

bool loadFromFiles(const QStringList &files)
{
    bool loaded = false;
    for (const QString &dir : fontDirs()) {
        // Every matching file under the directory and its subdirectories is added, not just the
        // first one.
        QDirIterator it(dir, files, QDir::Files, QDirIterator::Subdirectories);
        while (it.hasNext()) loaded |= QFontDatabase::addApplicationFont(it.next()) >= 0;
        // Stops at the first directory where any file loaded; later directories are not searched.
        if (loaded) return true;
    }
    return false;
}
} // namespace

QStringList Fonts::substitutesFor(const QString &family)
{
    if (family == Font::NOTO_SANS_SYMBOLS_2) return {QStringLiteral("Noto Sans Symbols2")};
    if (family == Font::NOTO_SANS_CJK)
        return {QStringLiteral("Noto Sans CJK SC"), QStringLiteral("Noto Sans CJK JP"),
                QStringLiteral("Noto Sans CJK TC"), QStringLiteral("Noto Sans CJK KR"),
                QStringLiteral("Noto Sans CJK HK")};
    // The emoji family draws in text style, in the colour of its text, where a
    // symbol font has the glyph (arrows, shapes); only pictures are in colour.
    if (family == Font::NOTO_EMOJI) return {QStringLiteral("Noto Sans Symbols2"), QStringLiteral("Noto Color Emoji")};
    // Roboto Mono falls back to other monospace families.
    if (family == Font::ROBOTO_MONO) return {QStringLiteral("Noto Sans Mono"), QStringLiteral("DejaVu Sans Mono")};
    return {};
}

Fonts::Report Fonts::load()
{
    Report report;
    for (const Wanted &font : wanted()) {
        // Text asks for the app's names; the system's spelling is found through these.
        const QStringList substitutes = substitutesFor(font.family);
        // Substitutions are set only when the family itself is absent, so an installed family is
        // not redirected.
        if (!substitutes.isEmpty() && !QFontDatabase::hasFamily(font.family))
            QFont::insertSubstitutions(font.family, substitutes);
        // Checked again after loading, since a loaded file may register the family under its own
        // or a substitute name.
        if (installedFamily(font.family).isEmpty()) loadFromFiles(font.files);
        (installedFamily(font.family).isEmpty() ? report.missing : report.available) << font.family;
    }
    // This icon font comes from the app's resources, so it is loaded directly and never looked up
    // on the system.
    if (QFontDatabase::addApplicationFont(QStringLiteral(":/fonts/materialdesignicons-webfont.ttf")) < 0)
        report.missing << Icons::MATERIAL_DESIGN_ICONS;
    else
        report.available << Icons::MATERIAL_DESIGN_ICONS;
    if (!report.missing.isEmpty())
        Log::info(QStringLiteral("Fonts not found, text falls back past them: ") + report.missing.join(QStringLiteral(", ")));

    // Set last, after every family has been registered or loaded.
    QFont app = AppTheme::getDefaultTextStyle().scaled(AppTheme::textScaleFactor()).font;
    QGuiApplication::setFont(app);
    return report;
}
