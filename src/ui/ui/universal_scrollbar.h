#pragma once

#include <QMetaObject>
#include <QObject>
#include <QPointer>
#include <QQmlEngine>
#include <QQuickItem>
#include <QTimer>

// What the scrollbar around a scroll view shows (UniversalScrollbar.qml lays
// it out): the thumb appears while the view scrolls and fades 500 ms after the
// last movement. A view whose content fits, which cannot scroll, never shows it.
class UniversalScrollbarState : public QObject {
    Q_OBJECT
    QML_ELEMENT
    // The Flickable (ListView, GridView ...) whose movements count.
    Q_PROPERTY(QQuickItem *flickable READ flickable WRITE setFlickable NOTIFY flickableChanged)
    // True while fading in and shown; false once fading out.
    Q_PROPERTY(bool shown READ shown NOTIFY shownChanged)
    Q_PROPERTY(bool vertical READ vertical NOTIFY metricsChanged)
    // The thumb along the track (the view's length), in logical pixels.
    Q_PROPERTY(qreal thumbOffset READ thumbOffset NOTIFY metricsChanged)
    Q_PROPERTY(qreal thumbLength READ thumbLength NOTIFY metricsChanged)
    Q_PROPERTY(int thickness READ thickness CONSTANT)
    Q_PROPERTY(int fadeDuration READ fadeDuration CONSTANT)
public:
    static constexpr int kThickness = 4;
    static constexpr int kFadeDurationMs = 250;
    static constexpr int kFadeOutDelayMs = 500;
    static constexpr qreal kMinThumbLength = 18;

    explicit UniversalScrollbarState(QObject *parent = nullptr);

    [[nodiscard]] QQuickItem *flickable() const { return m_flickable; }
    void setFlickable(QQuickItem *flickable);
    [[nodiscard]] bool shown() const { return m_shown; }
    [[nodiscard]] bool vertical() const { return m_vertical; }
    [[nodiscard]] qreal thumbOffset() const { return m_thumbOffset; }
    [[nodiscard]] qreal thumbLength() const { return m_thumbLength; }
    [[nodiscard]] int thickness() const { return kThickness; }
    [[nodiscard]] int fadeDuration() const { return kFadeDurationMs; }

    // Where a scroll view stands along one axis.
    struct Metrics {
        qreal pixels = 0;      // the scroll offset
        qreal minExtent = 0;   // the smallest offset in bounds
        qreal maxExtent = 0;   // the largest offset in bounds
        qreal viewport = 0;    // the visible length
    };
    // The thumb on a track as long as the viewport: length, then offset.
    [[nodiscard]] static std::pair<qreal, qreal> thumb(const Metrics &m);

Q_SIGNALS:
    void flickableChanged();
    void shownChanged();
    void metricsChanged();

private Q_SLOTS:
    void moved();

private:
    void fadeOut();
    void setShown(bool shown);
    [[nodiscard]] Metrics metrics() const;

    QPointer<QQuickItem> m_flickable;
    QMetaObject::Connection m_movement;
    QTimer m_fadeTimer;
    bool m_shown = false;
    bool m_vertical = true;
    qreal m_thumbOffset = 0;
    qreal m_thumbLength = 0;
};
