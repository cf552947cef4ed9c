/*
 * Answers layout sizes from process-wide state. The width comes from a test override if one is
 * set, else from the window given to setWindow or the first top-level window. deviceButtonSize
 * builds on screenWidth, so the override steers it too.
 */
#include "layout.h"

#include "model/gc.h"

#include <QGuiApplication>

#include <cmath>

namespace {
QPointer<QWindow> s_window;
std::optional<double> s_widthOverride;
constexpr double kWidthWithoutWindow = 400;
} // namespace

int LayoutUtils::widgetPadding() { return GC::isDesktop() ? 6 : 5; }

void LayoutUtils::setWindow(QWindow *window) { s_window = window; }

QWindow *LayoutUtils::window()
{
    if (s_window) return s_window;
    const auto windows = QGuiApplication::topLevelWindows();
    // Used when no window was set or the set one was destroyed, since the QPointer then reads
    // null; with no top-level window at all, null is returned.
    return windows.isEmpty() ? nullptr : windows.constFirst();
}

double LayoutUtils::screenWidth()
{
    if (s_widthOverride) return *s_widthOverride;
    const QWindow *w = window();
    // QWindow::width() is already logical: physical pixels over the pixel ratio.
    if (!w || w->width() <= 0) return kWidthWithoutWindow;
    return w->width();
}

int LayoutUtils::deviceButtonSize()
{
    if (GC::isMac) return 180;
    if (GC::isDesktop()) return 160;
    const double width = screenWidth();
    if (width >= 360) return 120;
    // Example: 300 wide gives floor(100) = 100; 359 gives floor(119.67) = 119, so sizes rise up to
    // the fixed 120.
    return static_cast<int>(std::floor(width / 3));
}

void LayoutUtils::setScreenWidthOverride(std::optional<double> width) { s_widthOverride = width; }
