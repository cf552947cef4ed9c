#pragma once

#include <QColor>
#include <QCoro/QCoroTask>
#include <QObject>
#include <QPointF>
#include <QQmlEngine>
#include <QQuickPaintedItem>
#include <QTime>
#include <QVariantAnimation>

#include <optional>

class QQuickItem;

// Where a touch on the dial points. Pure functions; x and y are measured from
// the dial's centre, y growing downwards.
namespace TimeDialMath {
// The fraction of a full turn from twelve o'clock, clockwise, in [0, 1).
[[nodiscard]] double fraction(double x, double y);
// The hour a touch chooses. 24-hour dials: the inner ring (distance × 1.5
// below the radius) carries 1 to 12, the outer 0 and 13 to 23. 12-hour dial:
// the half of the day of `currentHour` stays.
[[nodiscard]] int hourAt(double x, double y, double radius, bool use24, int currentHour);
[[nodiscard]] int minuteAt(double x, double y);
// Whether an hour stands on the inner ring of a 24-hour dial.
[[nodiscard]] bool onInnerRing(int hour, bool use24);
} // namespace TimeDialMath

// What the picker shows and how it closes: OK gives the shown time, Cancel
// (and a tap outside) the time it was opened with, "--:--" no time.
class TimePickerState : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by TimePicker::show")
    Q_PROPERTY(int hour READ hour NOTIFY timeChanged)
    Q_PROPERTY(int minute READ minute NOTIFY timeChanged)
    Q_PROPERTY(bool minuteMode READ minuteMode WRITE setMinuteMode NOTIFY modeChanged)
    Q_PROPERTY(bool use24 READ use24 CONSTANT)
    Q_PROPERTY(bool pm READ pm NOTIFY timeChanged)
    // The header's texts: "07" or "7", "30".
    Q_PROPERTY(QString hourText READ hourText NOTIFY timeChanged)
    Q_PROPERTY(QString minuteText READ minuteText NOTIFY timeChanged)
public:
    TimePickerState(QTime initial, bool use24, QObject *parent = nullptr);

    [[nodiscard]] int hour() const { return m_hour; }
    [[nodiscard]] int minute() const { return m_minute; }
    [[nodiscard]] bool minuteMode() const { return m_minuteMode; }
    void setMinuteMode(bool minuteMode);
    [[nodiscard]] bool use24() const { return m_use24; }
    [[nodiscard]] bool pm() const { return m_hour >= 12; }
    [[nodiscard]] QString hourText() const;
    [[nodiscard]] QString minuteText() const;
    [[nodiscard]] QTime initial() const { return m_initial; }

    // `finish`: the touch ended (a tap, or the end of a drag): a chosen hour
    // moves on to the minutes.
    Q_INVOKABLE void chooseHour(int hour, bool finish);
    Q_INVOKABLE void chooseMinute(int minute);
    // Before or after noon on the 12-hour dial.
    Q_INVOKABLE void setPeriod(bool pm);

    Q_INVOKABLE void accept();
    Q_INVOKABLE void cancel();
    Q_INVOKABLE void clear();
    // The result after the dialog closed: nullopt for no time.
    [[nodiscard]] std::optional<QTime> result() const { return m_result; }

Q_SIGNALS:
    void timeChanged();
    void modeChanged();
    // The view closes the dialog.
    void finished();

private:
    QTime m_initial;
    bool m_use24;
    int m_hour;
    int m_minute;
    bool m_minuteMode = false;
    std::optional<QTime> m_result;
};

// The round dial of the picker: hour positions (two rings on 24-hour dials)
// or minutes every five, and the hand, which moves to a new choice in 200 ms.
class TimeDial : public QQuickPaintedItem {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(TimePickerState *state READ state WRITE setState NOTIFY stateChanged)
    Q_PROPERTY(QColor accentColor MEMBER m_accent NOTIFY colorsChanged)
    Q_PROPERTY(QColor textColor MEMBER m_text NOTIFY colorsChanged)
    Q_PROPERTY(QColor dialColor MEMBER m_dial NOTIFY colorsChanged)
    Q_PROPERTY(QColor selectedTextColor MEMBER m_selectedText NOTIFY colorsChanged)
    Q_PROPERTY(double handAngle READ handAngle NOTIFY handAngleChanged)
public:
    explicit TimeDial(QQuickItem *parent = nullptr);

    [[nodiscard]] TimePickerState *state() const { return m_state; }
    void setState(TimePickerState *state);
    // Radians from twelve o'clock, clockwise, as drawn now.
    [[nodiscard]] double handAngle() const { return m_angle; }

    void paint(QPainter *painter) override;

    static constexpr int kHandAnimationMs = 200;

Q_SIGNALS:
    void stateChanged();
    void colorsChanged();
    void handAngleChanged();

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    void touch(QPointF position, bool finish);
    void retarget();
    [[nodiscard]] double targetAngle() const;
    [[nodiscard]] double radius() const { return std::min(width(), height()) / 2; }

    QPointer<TimePickerState> m_state;
    QColor m_accent{0x21, 0x96, 0xF3};
    QColor m_text{Qt::black};
    QColor m_dial{0xEE, 0xEE, 0xEE};
    QColor m_selectedText{Qt::white};
    double m_angle = 0;
    QVariantAnimation m_animation;
};

class TimePicker {
public:
    // Opens the picker over the window of `context` at `initial`, themed by the
    // configuration; finishes when it closes. The initial time back for
    // Cancel, a tap outside or no window to show it on; nullopt for "--:--".
    [[nodiscard]] static QCoro::Task<std::optional<QTime>> show(QQuickItem *context, QTime initial, bool use24);
};
