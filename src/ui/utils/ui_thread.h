#pragma once

#include <functional>

class QQuickWindow;

// Defers work on the UI thread: until the window has drawn its current frame,
// or by a delay in milliseconds.
class UiThread {
public:
    // ms 0: right after the next frame of the window (no frame is requested);
    // without a window, on the next turn of the event loop. ms > 0: after ms.
    static void runLater(std::function<void()> action, int ms = 0);
    static void setWindow(QQuickWindow *window);
};
