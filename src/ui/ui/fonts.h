#pragma once

#include <QStringList>

// Makes the app's fonts available and sets the application font.
class Fonts {
public:
    struct Report {
        QStringList available; // families the app asked for that text can use
        QStringList missing;   // families found nowhere: text falls back past them
    };

    // Roboto (300 for normal, 400 for bold text), Roboto Mono, the Noto
    // fallbacks, "Material Icons" and "Material Design Icons". A family the
    // system lacks is loaded from a known font file when there is one. Sets the
    // application font to the default text style. Call once before any view.
    static Report load();

    // The families an app family name may be found under on this system
    // (the installed Noto families carry their script or style in the name).
    [[nodiscard]] static QStringList substitutesFor(const QString &family);
};
