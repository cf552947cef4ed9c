#include "ui_thread.h"

#include <QCoreApplication>
#include <QPointer>
#include <QQuickWindow>
#include <QTimer>

namespace {
QPointer<QQuickWindow> s_window;
}

void UiThread::setWindow(QQuickWindow *window) { s_window = window; }

void UiThread::runLater(std::function<void()> action, int ms)
{
    if (ms > 0) {
        QTimer::singleShot(ms, QCoreApplication::instance(), std::move(action));
        return;
    }
    if (QQuickWindow *window = s_window.data()) {
        // frameSwapped may come from the render thread; the window as context
        // brings the action back to the UI thread.
        QObject::connect(window, &QQuickWindow::frameSwapped, window, std::move(action), Qt::SingleShotConnection);
        return;
    }
    QMetaObject::invokeMethod(QCoreApplication::instance(), std::move(action), Qt::QueuedConnection);
}
