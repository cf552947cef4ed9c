#include "buttons.h"

Buttons *Buttons::instance()
{
    static Buttons *buttons = [] {
        auto *b = new Buttons;
        QJSEngine::setObjectOwnership(b, QJSEngine::CppOwnership);
        return b;
    }();
    return buttons;
}

DialogButtonStyle Buttons::dialogButton(bool light, bool shrink)
{
    const auto shade = [light](double opacity) {
        return light ? QColor(0, 0, 0, qRound(255 * opacity)) : QColor(255, 255, 255, qRound(255 * opacity));
    };
    DialogButtonStyle style;
    style.textColor = light ? QColor(Qt::black) : QColor(Qt::white);
    style.highlightColor = light ? shade(0.12) : shade(0.30);
    style.splashColor = light ? shade(0.38) : shade(0.70);
    style.minWidth = shrink ? 20 : 88;
    style.minHeight = shrink ? 36 : 48;
    return style;
}
