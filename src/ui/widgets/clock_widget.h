#pragma once

#include "widgets/abstract_widget.h"

#include <QColor>
#include <QQuickItem>
#include <QString>

// The controller's date and time as last read: it does not advance by
// itself, each state update of the item reads it again.
class ClockWidgetState : public AbstractWidgetState {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString dateText READ dateText NOTIFY rebuilt)
    Q_PROPERTY(QString timeText READ timeText NOTIFY rebuilt)
public:
    // The controller time before it was read, and when it cannot be read.
    static constexpr qint64 kNotRead = -1;
    static constexpr qint64 kInvalid = -2;

    explicit ClockWidgetState(QObject *parent = nullptr);

    struct Lines {
        QString date;
        QString time;
        friend bool operator==(const Lines &, const Lines &) = default;
    };
    // The two lines for a controller time (in UTC, in `language`), or the
    // waiting and invalid texts for kNotRead and kInvalid.
    [[nodiscard]] static Lines linesFor(qint64 controllerTime, bool showSeconds, const QString &language);
    // "yMMMMd" of `language`: the day, the month's full name and the year.
    [[nodiscard]] static QString datePattern(const QString &language);

    [[nodiscard]] QString dateText() const;
    [[nodiscard]] QString timeText() const;
    [[nodiscard]] qint64 controllerTime() const { return m_controllerTime; }
    [[nodiscard]] qint64 readTime() const { return m_readTime; }
    [[nodiscard]] bool readOnly() const { return m_readOnly; }
    [[nodiscard]] bool showSeconds() const { return m_showSeconds; }

    // A double tap or long press: a read-only clock says so; a writable one
    // opens the controller-time dialog.
    Q_INVOKABLE void hold(QQuickItem *context);

Q_SIGNALS:

protected:
    [[nodiscard]] QCoro::Task<void> init() override;
    [[nodiscard]] QCoro::Task<void> refresh() override;
    [[nodiscard]] bool requiresId() const override { return true; }

private:
    bool m_showSeconds = true;
    bool m_readOnly = true;
    qint64 m_controllerTime = kNotRead;
    qint64 m_readTime = -1;
    bool m_dialogOpen = false;
};
