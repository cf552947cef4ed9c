#pragma once

#include <QPointer>
#include <QWindow>

#include <optional>

// Fixed font sizes and paddings in logical pixels, the window's width, and the
// side of a square device button.
class LayoutUtils {
public:
    static constexpr int sFontSize = 12;
    static constexpr int mFontSize = 14;
    static constexpr int listFontSize = 16;
    static constexpr int lFontSize = 20;
    static constexpr int xlFontSize = 25;
    static constexpr int buttonFontSize = 13;
    static constexpr int defaultFontSize = sFontSize;
    static constexpr int headerFontSize = mFontSize;
    static constexpr int screenTitleFontSize = listFontSize;
    static constexpr int tabIconSize = 24;

    // 6 on desktop, 5 elsewhere.
    [[nodiscard]] static int widgetPadding();
    // The window's width in logical pixels; 400 while it has no size yet.
    [[nodiscard]] static double screenWidth();
    // 180 on a Mac, 160 on other desktops; on phones 120 from 360 pixels wide,
    // a third of the width below.
    [[nodiscard]] static int deviceButtonSize();

    // The window whose width counts (the app's main window).
    static void setWindow(QWindow *window);
    [[nodiscard]] static QWindow *window();
    // Tests pretend a screen width.
    static void setScreenWidthOverride(std::optional<double> width);
};
