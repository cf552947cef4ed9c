#pragma once

#include <QColor>
#include <QFont>
#include <QQmlEngine>
#include <QString>
#include <QStringList>

// A text style: font (family with fallbacks, pixel size, weight, letter
// spacing), colour (invalid: none, the text keeps its own) and line height as
// a multiple of the font size.
class TextStyle {
    Q_GADGET
    QML_VALUE_TYPE(textStyle)
    Q_PROPERTY(QFont font MEMBER font)
    Q_PROPERTY(QColor color MEMBER color)
    Q_PROPERTY(double lineHeight MEMBER lineHeight)
public:
    QFont font;
    QColor color;
    double lineHeight = 1.0;

    // The same style with its pixel size multiplied (the platform's text scale).
    [[nodiscard]] TextStyle scaled(double factor) const;
    friend bool operator==(const TextStyle &, const TextStyle &) = default;
};

// One of the two base themes, light and dark: the Material theme with the
// brand's colours and the text styles of the 2018 material type scale.
class BaseTheme {
    Q_GADGET
    QML_VALUE_TYPE(baseTheme)
    Q_PROPERTY(bool dark MEMBER dark)
    Q_PROPERTY(int materialTheme READ materialTheme) // Material.Light or Material.Dark
    Q_PROPERTY(QColor primarySwatch MEMBER primarySwatch)
    Q_PROPERTY(QColor primaryColor MEMBER primaryColor)
    Q_PROPERTY(QColor primaryLightColor MEMBER primaryLightColor)
    Q_PROPERTY(QColor primaryDarkColor MEMBER primaryDarkColor)
    Q_PROPERTY(QColor cursorColor MEMBER cursorColor)
    Q_PROPERTY(QColor textSelectionColor MEMBER textSelectionColor)
    Q_PROPERTY(QColor textSelectionHandleColor MEMBER textSelectionHandleColor)
    Q_PROPERTY(QColor toggleActiveColor MEMBER toggleActiveColor)
    Q_PROPERTY(QColor accentColor MEMBER accentColor)
    Q_PROPERTY(QColor highlightColor MEMBER highlightColor)
    Q_PROPERTY(QColor focusedBorderColor MEMBER focusedBorderColor)
    Q_PROPERTY(int focusedBorderWidth MEMBER focusedBorderWidth)
    Q_PROPERTY(int inputCornerRadius MEMBER inputCornerRadius)
    Q_PROPERTY(QString fontFamily MEMBER fontFamily)
    Q_PROPERTY(TextStyle headline1 MEMBER headline1)
    Q_PROPERTY(TextStyle headline2 MEMBER headline2)
    Q_PROPERTY(TextStyle headline3 MEMBER headline3)
    Q_PROPERTY(TextStyle headline4 MEMBER headline4)
    Q_PROPERTY(TextStyle headline5 MEMBER headline5)
    Q_PROPERTY(TextStyle headline6 MEMBER headline6)
    Q_PROPERTY(TextStyle subtitle1 MEMBER subtitle1)
    Q_PROPERTY(TextStyle subtitle2 MEMBER subtitle2)
    Q_PROPERTY(TextStyle bodyText1 MEMBER bodyText1)
    Q_PROPERTY(TextStyle bodyText2 MEMBER bodyText2)
    Q_PROPERTY(TextStyle caption MEMBER caption)
    Q_PROPERTY(TextStyle button MEMBER button)
    Q_PROPERTY(TextStyle overline MEMBER overline)
public:
    bool dark = false;
    QColor primarySwatch;
    QColor primaryColor;
    QColor primaryLightColor;
    QColor primaryDarkColor;
    QColor cursorColor;
    QColor textSelectionColor;
    QColor textSelectionHandleColor;
    QColor toggleActiveColor;
    QColor accentColor;
    QColor highlightColor;
    QColor focusedBorderColor; // the underline of a focused text field
    int focusedBorderWidth = 2;
    int inputCornerRadius = 4; // the two top corners of a text field
    QString fontFamily;
    TextStyle headline1, headline2, headline3, headline4, headline5, headline6;
    TextStyle subtitle1, subtitle2, bodyText1, bodyText2, caption, button, overline;

    [[nodiscard]] int materialTheme() const { return dark ? 1 : 0; }
    // Every text style with its pixel size multiplied.
    [[nodiscard]] BaseTheme scaled(double factor) const;
    friend bool operator==(const BaseTheme &, const BaseTheme &) = default;
};

// The two built-in base themes and the app's default text style. Sizes are
// logical pixels before the platform's text scale.
class AppTheme {
public:
    static inline const QString FONT_FAMILY = QStringLiteral("Roboto");
    static inline const QStringList FONT_FAMILY_FALLBACK = {
        QStringLiteral("Roboto"),           QStringLiteral("Roboto Mono"),         QStringLiteral("Noto Sans"),
        QStringLiteral("Noto Sans Symbols"), QStringLiteral("Noto Sans Symbols 2"), QStringLiteral("Noto Sans CJK")};
    static constexpr double FONT_HEIGHT = 1.1;

    // The root theme: dark only for the Tidemar edition; it does not follow the configuration.
    [[nodiscard]] static BaseTheme getAppTheme();
    [[nodiscard]] static BaseTheme getLightAppTheme();
    [[nodiscard]] static BaseTheme getDarkAppTheme();
    // Roboto with the fallbacks, 12 px, weight 300, line height 1.1.
    [[nodiscard]] static TextStyle getDefaultTextStyle();
    // Added to the platform's text scale: 0.15 on desktop, 0.05 elsewhere.
    [[nodiscard]] static double getTextStyleFactorOffset();
    // The platform's own text scale (1 here) plus the offset.
    [[nodiscard]] static double textScaleFactor() { return 1.0 + getTextStyleFactorOffset(); }

    // A font of FONT_FAMILY with the fallbacks at a size and weight.
    [[nodiscard]] static QFont font(double pixelSize, int weight);
};
