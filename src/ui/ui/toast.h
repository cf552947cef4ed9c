#pragma once

#include <QColor>
#include <QObject>
#include <QQmlEngine>
#include <QTimer>

#include <chrono>

// The one toast of the window: a short text over everything, at the bottom or
// the top, gone after its time. A new toast replaces the one shown at once and
// gets its whole time: an earlier toast's time never cuts a later one short.
// The root window shows it (ToastView.qml).
class Toast : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(bool shown READ shown NOTIFY changed)
    Q_PROPERTY(QString text READ text NOTIFY changed)
    Q_PROPERTY(QColor background READ background NOTIFY changed)
    Q_PROPERTY(QColor foreground READ foreground NOTIFY changed)
    Q_PROPERTY(Gravity gravity READ gravity NOTIFY changed)
    Q_PROPERTY(bool atTop READ atTop NOTIFY changed)
    Q_PROPERTY(int radius READ radius CONSTANT)
public:
    enum Gravity { BOTTOM = 0, TOP = 2 };
    Q_ENUM(Gravity)

    static constexpr int kRadius = 20;

    static Toast *instance();
    static Toast *create(QQmlEngine *, QJSEngine *) { return instance(); }

    // Replaces whatever toast is shown.
    void show(const QString &msg, std::chrono::milliseconds duration, Gravity gravity, const QColor &background,
              const QColor &textColor);
    void show(const QString &text, const QColor &background, const QColor &foreground, int ms, bool atTop)
    {
        show(text, std::chrono::milliseconds(ms), atTop ? TOP : BOTTOM, background, foreground);
    }
    // Removes the toast on display; nothing when none is.
    Q_INVOKABLE void dismiss();

    [[nodiscard]] bool shown() const { return m_shown; }
    [[nodiscard]] QString text() const { return m_text; }
    [[nodiscard]] QColor background() const { return m_background; }
    [[nodiscard]] QColor foreground() const { return m_foreground; }
    [[nodiscard]] Gravity gravity() const { return m_gravity; }
    [[nodiscard]] bool atTop() const { return m_gravity == TOP; }
    [[nodiscard]] int radius() const { return kRadius; }

Q_SIGNALS:
    void changed();

private:
    Toast();
    QTimer m_timer;
    bool m_shown = false;
    QString m_text;
    QColor m_background;
    QColor m_foreground;
    Gravity m_gravity = BOTTOM;
};
