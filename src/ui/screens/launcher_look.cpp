/*
 * Gives QML one shared look object with brand flags and a width-based side padding.
 */
#include "launcher_look.h"

#include "model/app_brand.h"

LauncherLook *LauncherLook::instance()
{
    // Created once and never deleted; C++ ownership keeps the JS engine from deleting it.
    static auto *look = [] {
        auto *l = new LauncherLook;
        QJSEngine::setObjectOwnership(l, QJSEngine::CppOwnership);
        return l;
    }();
    return look;
}

bool LauncherLook::dravo() { return AppBrand::isDravo(); }
bool LauncherLook::quenlor() { return AppBrand::isQuenlor(); }

double LauncherLook::contentPadding(double width)
{
    double content = 500;
    // For width 350, content is 297.5 and padding 26.25; from 700 upward, content stays at 500.
    if (width < 300) content = 0.9 * width;
    else if (width < 400) content = 0.85 * width;
    else if (width < 550) content = 0.8 * width;
    else if (width < 700) content = 0.7 * width;
    return (width - content) / 2;
}
