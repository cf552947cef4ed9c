#include "toast.h"

#include "model/gc.h"
#include "utils/error_report.h"

Toast::Toast()
{
    m_timer.setSingleShot(true);
    // The time is the user's to read: not cut short by timer coalescing.
    m_timer.setTimerType(Qt::PreciseTimer);
    connect(&m_timer, &QTimer::timeout, this, &Toast::dismiss);
}

Toast *Toast::instance()
{
    static Toast *toast = [] {
        auto *t = new Toast;
        QJSEngine::setObjectOwnership(t, QJSEngine::CppOwnership);
        // The window's toast is where a debug build shows what nothing caught.
        setUncaughtView([t](const QString &text) {
            if (GC::isDebug) t->show(text, QColor(Qt::red), QColor(Qt::white), 5000, true);
        });
        return t;
    }();
    return toast;
}

void Toast::show(const QString &msg, std::chrono::milliseconds duration, Gravity gravity, const QColor &background,
                 const QColor &textColor)
{
    // One timer for the one toast: restarting it drops the previous toast's time.
    m_timer.stop();
    m_text = msg;
    m_background = background;
    m_foreground = textColor;
    m_gravity = gravity;
    m_shown = true;
    m_timer.start(duration);
    emit changed();
}

void Toast::dismiss()
{
    m_timer.stop();
    if (!m_shown) return;
    m_shown = false;
    emit changed();
}
