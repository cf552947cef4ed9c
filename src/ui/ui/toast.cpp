#include "toast.h"

Toast::Toast()
{
    m_timer.setSingleShot(true);
    connect(&m_timer, &QTimer::timeout, this, &Toast::dismiss);
}

Toast *Toast::instance()
{
    static Toast *toast = [] {
        auto *t = new Toast;
        QJSEngine::setObjectOwnership(t, QJSEngine::CppOwnership);
        return t;
    }();
    return toast;
}

void Toast::show(const QString &text, const QColor &background, const QColor &foreground, int ms, bool atTop)
{
    m_text = text;
    m_background = background;
    m_foreground = foreground;
    m_atTop = atTop;
    m_shown = true;
    m_timer.start(ms);
    emit changed();
}

void Toast::dismiss()
{
    m_timer.stop();
    if (!m_shown) return;
    m_shown = false;
    emit changed();
}
