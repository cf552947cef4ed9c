/*
 * Supplies the QML singleton for the shared buttons' colours, taken from the configuration's
 * theme. When a colour is not configured, the getters fall back to light or dark defaults chosen
 * by ConfigTheme::isLight(). Each getter computes its value on every read, and the instance
 * re-emits ConfigTheme's changed signal so that bindings re-read.
 */
#include "button_look.h"

#include "model/config_theme.h"
#include "ui/layout.h"
#include "utils/ui_utils.h"

namespace {
// What the base themes draw without a configured colour.
QColor themeButtonGrey() { return ConfigTheme::isLight() ? QColor(0xE0, 0xE0, 0xE0) : QColor(0x75, 0x75, 0x75); }
QColor themeForeground() { return ConfigTheme::isLight() ? QColor(Qt::black) : QColor(Qt::white); }
} // namespace

ButtonLook::ButtonLook() { connect(ConfigTheme::notifier(), &ConfigThemeSignals::changed, this, &ButtonLook::changed); }

ButtonLook *ButtonLook::instance()
{
    static ButtonLook *look = [] {
        auto *l = new ButtonLook;
        QJSEngine::setObjectOwnership(l, QJSEngine::CppOwnership);
        return l;
    }();
    return look;
}

QColor ButtonLook::fill() { return ConfigTheme::buttonPassiveInsideColor.value_or(themeButtonGrey()); }

QColor ButtonLook::iconColor()
{
    // getContrastColor returns an optional; when it is empty, the theme's black or white
    // foreground is used instead.
    return UiUtils::getContrastColor(ConfigTheme::buttonPassiveInsideColor, ConfigTheme::iconColor)
        .value_or(themeForeground());
}

QColor ButtonLook::textColor()
{
    return UiUtils::getContrastColor(ConfigTheme::buttonPassiveInsideColor, ConfigTheme::textColor)
        .value_or(themeForeground());
}

QColor ButtonLook::progressColor() { return ConfigTheme::iconColor.value_or(themeForeground()); }

int ButtonLook::fontSize() { return LayoutUtils::buttonFontSize; }
