/*
 * Builds the light and dark base themes from the brand's primary colours and a fixed type scale,
 * and scales their text styles for the platform. Each text style comes from style(), which
 * combines a Scale entry with AppTheme::font, a colour and FONT_HEIGHT. common() fills the colours
 * that both themes share before each getter adds its own text colours. getAppTheme picks dark or
 * light from AppBrand::isDravo(), and callers apply the platform factor afterwards with
 * BaseTheme::scaled.
 */
#include "app_theme.h"

#include "model/app_brand.h"
#include "model/gc.h"
#include "ui/font.h"
#include "ui/layout.h"

namespace {
// Opacity from 0 to 1 maps to alpha from 0 to 255; for example, 0.54 gives qRound(137.7) = 138.
QColor black(double opacity) { return QColor(0, 0, 0, qRound(255 * opacity)); }
QColor white(double opacity) { return QColor(255, 255, 255, qRound(255 * opacity)); }

// The 2018 material type scale: size and letter spacing; the weight is ours.
struct Scale {
    int size;
    double letterSpacing;
};
constexpr Scale kHeadline1{96, -1.5}, kHeadline2{60, -0.5}, kHeadline3{48, 0}, kHeadline4{34, 0.25},
    kHeadline5{24, 0}, kHeadline6{20, 0.15}, kSubtitle1{16, 0.15}, kSubtitle2{14, 0.1}, kBodyText1{16, 0.5},
    kBodyText2{14, 0.25}, kButton{14, 1.25}, kCaption{12, 0.4}, kOverline{10, 1.5};

TextStyle style(Scale scale, const QColor &color, bool bold)
{
    TextStyle s;
    s.font = AppTheme::font(scale.size, bold ? Font::kBoldWeight : Font::kNormalWeight);
    // AbsoluteSpacing takes the value in pixels, so the spacing stays fixed when scaled() later
    // changes only the pixel size.
    s.font.setLetterSpacing(QFont::AbsoluteSpacing, scale.letterSpacing);
    s.color = color;
    s.lineHeight = AppTheme::FONT_HEIGHT;
    return s;
}

// What both base themes share.
BaseTheme common(bool dark)
{
    BaseTheme t;
    t.dark = dark;
    t.primarySwatch = QColor(0x9E, 0x9E, 0x9E); // the grey swatch
    t.primaryColor = AppBrand::primaryColor();
    // The light, cursor, selection and focused-border colours all reuse the primary colour; only
    // the selection handle takes the dark one.
    t.primaryLightColor = t.primaryColor;
    t.cursorColor = t.primaryColor;
    t.textSelectionColor = t.primaryColor;
    t.primaryDarkColor = AppBrand::primaryColorDark();
    t.textSelectionHandleColor = t.primaryDarkColor;
    t.focusedBorderColor = t.primaryColor;
    t.fontFamily = AppTheme::FONT_FAMILY;
    return t;
}
} // namespace

TextStyle TextStyle::scaled(double factor) const
{
    TextStyle s = *this;
    // A font sized in points reports a pixel size of -1 and is left unchanged. Otherwise the size
    // is multiplied and rounded; for example, 14 px at 1.05 gives qRound(14.7) = 15.
    if (font.pixelSize() > 0) s.font.setPixelSize(qRound(font.pixelSize() * factor));
    return s;
}

BaseTheme BaseTheme::scaled(double factor) const
{
    BaseTheme t = *this;
    // All thirteen text styles are listed here; a style added to BaseTheme but not to this list
    // would stay unscaled.
    for (TextStyle *s : {&t.headline1, &t.headline2, &t.headline3, &t.headline4, &t.headline5, &t.headline6,
                         &t.subtitle1, &t.subtitle2, &t.bodyText1, &t.bodyText2, &t.caption, &t.button, &t.overline})
        *s = s->scaled(factor);
    return t;
}

QFont AppTheme::font(double pixelSize, int weight)
{
    QFont f;
    // FONT_FAMILY goes first, and any duplicates in the fallback list are skipped, so a family
    // already placed first is not listed twice.
    QStringList families{FONT_FAMILY};
    for (const QString &family : FONT_FAMILY_FALLBACK)
        if (!families.contains(family)) families << family;
    f.setFamilies(families);
    // The size is rounded and kept at 1 or more; for example, 0.4 becomes 1 instead of 0.
    f.setPixelSize(qMax(1, qRound(pixelSize)));
    f.setWeight(static_cast<QFont::Weight>(weight));
    return f;
}

BaseTheme AppTheme::getLightAppTheme()
{
    BaseTheme t = common(false);
    t.toggleActiveColor = black(0.54);
    t.accentColor = black(0.54);
    t.highlightColor = black(0.54);
    t.headline1 = style(kHeadline1, black(0.54), true);
    t.headline2 = style(kHeadline2, black(0.54), true);
    t.headline3 = style(kHeadline3, black(0.54), true);
    t.headline4 = style(kHeadline4, black(0.54), true);
    t.headline5 = style(kHeadline5, black(0.87), true);
    t.headline6 = style(kHeadline6, black(0.87), true);
    t.bodyText1 = style(kBodyText1, black(0.87), false);
    t.bodyText2 = style(kBodyText2, black(0.87), false);
    t.subtitle1 = style(kSubtitle1, black(0.87), false);
    t.subtitle2 = style(kSubtitle2, black(1), false);
    t.overline = style(kOverline, black(1), false);
    t.caption = style(kCaption, black(0.54), false);
    t.button = style(kButton, black(0.87), true);
    return t;
}

BaseTheme AppTheme::getDarkAppTheme()
{
    BaseTheme t = common(true);
    t.toggleActiveColor = white(0.54);
    t.accentColor = white(0.54);
    t.highlightColor = white(0.24);
    t.headline1 = style(kHeadline1, white(0.70), true);
    t.headline2 = style(kHeadline2, white(0.70), true);
    t.headline3 = style(kHeadline3, white(0.70), true);
    t.headline4 = style(kHeadline4, white(0.70), true);
    t.headline5 = style(kHeadline5, white(1), true);
    t.headline6 = style(kHeadline6, white(1), true);
    t.bodyText1 = style(kBodyText1, white(1), false);
    t.bodyText2 = style(kBodyText2, white(1), false);
    t.subtitle1 = style(kSubtitle1, white(1), false);
    t.subtitle2 = style(kSubtitle2, white(1), false);
    t.overline = style(kOverline, white(1), false);
    t.caption = style(kCaption, white(0.70), false);
    t.button = style(kButton, white(1), true);
    return t;
}

// Not cached: each call reads the brand again, so a brand loaded later changes the result.
BaseTheme AppTheme::getAppTheme() { return AppBrand::isDravo() ? getDarkAppTheme() : getLightAppTheme(); }

TextStyle AppTheme::getDefaultTextStyle()
{
    TextStyle s;
    s.font = font(LayoutUtils::defaultFontSize, Font::kNormalWeight);
    s.lineHeight = FONT_HEIGHT;
    return s;
}

// Decided on each call from GC::isDesktop(). Callers add the result to 1, which gives a text scale
// of 1.15 on desktop or 1.05 elsewhere.
double AppTheme::getTextStyleFactorOffset() { return GC::isDesktop() ? 0.15 : 0.05; }
