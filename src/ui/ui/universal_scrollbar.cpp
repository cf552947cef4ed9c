/*
 * Drives a scrollbar thumb from a QML Flickable's own properties. setFlickable picks the axis and
 * connects the view's contentY or contentX change signal to moved(). Each movement reads the
 * current Metrics, turns them into thumb length and offset through the static thumb(), shows the
 * bar and restarts the single-shot fade timer, whose timeout hides it again. Geometry is read by
 * property name, so any item with the Flickable properties works.
 */
#include "universal_scrollbar.h"

#include <QMetaProperty>

#include <algorithm>

UniversalScrollbarState::UniversalScrollbarState(QObject *parent) : QObject(parent)
{
    m_fadeTimer.setSingleShot(true);
    // A precise timer keeps the fade delay from being stretched the way a coarse timer may;
    // single-shot, so each restart replaces the countdown.
    m_fadeTimer.setTimerType(Qt::PreciseTimer);
    m_fadeTimer.setInterval(kFadeOutDelayMs);
    connect(&m_fadeTimer, &QTimer::timeout, this, &UniversalScrollbarState::fadeOut);
}

void UniversalScrollbarState::setFlickable(QQuickItem *flickable)
{
    if (m_flickable == flickable) return;
    // The previous view's movement connection goes before the switch, so its scrolling no longer
    // reaches this state.
    disconnect(m_movement);
    m_flickable = flickable;
    if (flickable) {
        // A ListView or GridView says how it scrolls; any other Flickable
        // scrolls vertically unless it only flicks sideways.
        const QVariant orientation = flickable->property("orientation");
        const QVariant direction = flickable->property("flickableDirection");
        // orientation wins when present, so a horizontal ListView counts as horizontal whatever
        // its flickableDirection; an item with neither property counts as vertical.
        const bool horizontal = orientation.isValid() ? orientation.toInt() == Qt::Horizontal
                                                      : direction.isValid() && direction.toInt() == 1;
        m_vertical = !horizontal;
        const char *signal = m_vertical ? SIGNAL(contentYChanged()) : SIGNAL(contentXChanged());
        // SIGNAL() puts a code character in front of the signature, hence signal + 1; an item
        // without that change signal gets no connection and its bar never appears.
        if (flickable->metaObject()->indexOfSignal(QMetaObject::normalizedSignature(signal + 1)) >= 0)
            m_movement = connect(flickable, signal, this, SLOT(moved()));
    }
    // A new view starts hidden with no pending fade; the thumb values stay until its first
    // movement.
    m_fadeTimer.stop();
    setShown(false);
    emit flickableChanged();
    emit metricsChanged();
}

UniversalScrollbarState::Metrics UniversalScrollbarState::metrics() const
{
    Metrics m;
    if (!m_flickable) return m;
    const auto real = [this](const char *name) { return m_flickable->property(name).toReal(); };
    if (m_vertical) {
        m.pixels = real("contentY");
        m.viewport = m_flickable->height();
        // E.g. originY 0, margins 0, contentHeight 1000, height 400 give extents 0 to 600.
        m.minExtent = real("originY") - real("topMargin");
        m.maxExtent = real("originY") + real("contentHeight") + real("bottomMargin") - m.viewport;
    } else {
        m.pixels = real("contentX");
        m.viewport = m_flickable->width();
        m.minExtent = real("originX") - real("leftMargin");
        m.maxExtent = real("originX") + real("contentWidth") + real("rightMargin") - m.viewport;
    }
    return m;
}

std::pair<qreal, qreal> UniversalScrollbarState::thumb(const Metrics &m)
{
    const qreal track = std::max<qreal>(0, m.viewport);
    const qreal range = m.maxExtent - m.minExtent;
    if (track <= 0 || range <= 0) return {0, 0};
    // Pulled past an end, the thumb shrinks by as much as the view is out of range.
    const qreal outOfRange = std::max<qreal>(0, m.minExtent - m.pixels) + std::max<qreal>(0, m.pixels - m.maxExtent);
    // E.g. viewport 400, range 600, pixels 300: fraction 400/1000 = 0.4, length 160, offset 0.5 ×
    // 240 = 120. Pulled 100 past the top: fraction 0.3, length 120, offset 0.
    const qreal fraction = std::clamp((m.viewport - outOfRange) / (range + m.viewport), 0.0, 1.0);
    // The floor is capped by the track, so a track shorter than 18 px still holds the thumb.
    const qreal length = std::max(std::min(track, kMinThumbLength), track * fraction);
    const qreal position = std::clamp((m.pixels - m.minExtent) / range, 0.0, 1.0);
    return {length, position * (track - length)};
}

void UniversalScrollbarState::moved()
{
    const Metrics m = metrics();
    // Nothing to scroll: never shown.
    if (m.maxExtent <= m.minExtent) return;
    setShown(true);
    const auto [length, offset] = thumb(m);
    // Unchanged geometry emits nothing, so bindings re-evaluate only on a real change.
    if (length != m_thumbLength || offset != m_thumbOffset) {
        m_thumbLength = length;
        m_thumbOffset = offset;
        emit metricsChanged();
    }
    // Restarted on every movement, so the fade starts only once scrolling has paused.
    m_fadeTimer.start();
}

void UniversalScrollbarState::fadeOut() { setShown(false); }

void UniversalScrollbarState::setShown(bool shown)
{
    if (m_shown == shown) return;
    m_shown = shown;
    emit shownChanged();
}
