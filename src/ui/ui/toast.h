#pragma once

#include <QColor>
#include <QObject>
#include <QQmlEngine>
#include <QTimer>

// The one toast of the window: a short text over everything, at the bottom or
// the top, gone after its time. A new toast replaces the one shown.
class Toast : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(bool shown READ shown NOTIFY changed)
    Q_PROPERTY(QString text READ text NOTIFY changed)
    Q_PROPERTY(QColor background READ background NOTIFY changed)
    Q_PROPERTY(QColor foreground READ foreground NOTIFY changed)
    Q_PROPERTY(bool atTop READ atTop NOTIFY changed)
public:
    static Toast *instance();
    static Toast *create(QQmlEngine *, QJSEngine *) { return instance(); }

    void show(const QString &text, const QColor &background, const QColor &foreground, int ms, bool atTop);
    Q_INVOKABLE void dismiss();

    [[nodiscard]] bool shown() const { return m_shown; }
    [[nodiscard]] QString text() const { return m_text; }
    [[nodiscard]] QColor background() const { return m_background; }
    [[nodiscard]] QColor foreground() const { return m_foreground; }
    [[nodiscard]] bool atTop() const { return m_atTop; }

Q_SIGNALS:
    void changed();

private:
    Toast();
    QTimer m_timer;
    bool m_shown = false;
    QString m_text;
    QColor m_background;
    QColor m_foreground;
    bool m_atTop = false;
};
