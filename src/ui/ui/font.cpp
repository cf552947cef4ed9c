/*
 * Returns copies of a font set to the app's two weights, and a symbol font whose family list tries
 * emoji first.
 */
#include "font.h"

QFont Font::normal(QFont font)
{
    font.setWeight(static_cast<QFont::Weight>(kNormalWeight));
    return font;
}

QFont Font::bold(QFont font)
{
    font.setWeight(static_cast<QFont::Weight>(kBoldWeight));
    return font;
}

QFont Font::symbol()
{
    QFont font;
    font.setFamilies({NOTO_EMOJI, NOTO_SANS_SYMBOLS, NOTO_SANS_SYMBOLS_2});
    return font;
}
