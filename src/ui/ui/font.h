#pragma once

#include <QFont>
#include <QString>
#include <QStringList>

// The font families the app ships with, and the two weights it uses: normal
// text is weight 300, bold text weight 400.
class Font {
public:
    static inline const QString ROBOTO = QStringLiteral("Roboto");
    static inline const QString ROBOTO_MONO = QStringLiteral("Roboto Mono");
    static inline const QString NOTO_SANS = QStringLiteral("Noto Sans");
    static inline const QString NOTO_SANS_SYMBOLS = QStringLiteral("Noto Sans Symbols");
    static inline const QString NOTO_SANS_SYMBOLS_2 = QStringLiteral("Noto Sans Symbols 2");
    static inline const QString NOTO_SANS_CJK = QStringLiteral("Noto Sans CJK");
    static inline const QString NOTO_EMOJI = QStringLiteral("Noto Emoji");

    static constexpr int kNormalWeight = 300;
    static constexpr int kBoldWeight = 400;

    // The font (or an empty one, which takes everything else from where it is used) at weight 300.
    [[nodiscard]] static QFont normal(QFont font = QFont());
    // The font (or an empty one) at weight 400.
    [[nodiscard]] static QFont bold(QFont font = QFont());
    // Emoji first, then the symbol fonts: for arrows and signs inside texts.
    [[nodiscard]] static QFont symbol();
};
