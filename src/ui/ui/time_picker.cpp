/*
 * Implements a clock-face time picker. TimeDialMath turns a touch's offset from the dial's centre
 * into an hour or minute. TimePickerState holds the chosen hour, minute, mode and result. TimeDial
 * paints from that state and forwards mouse positions to it. A touch flows through touch,
 * chooseHour or chooseMinute, and timeChanged or modeChanged, into retarget, which animates the
 * hand that paint draws. TimePicker::show creates the state, runs the dialog through Popups::exec
 * and returns the result copied out when finished is emitted.
 */
#include "time_picker.h"

#include "ui/popups.h"

#include <QFont>
#include <QMouseEvent>
#include <QPainter>
#include <QtMath>

#include <cmath>
#include <memory>

namespace TimeDialMath {

// For example, (1, 0) to the right gives atan2(1, 0) = π/2, or 0.25 (three o'clock), and (0, 1)
// below gives π, or 0.5.
double fraction(double x, double y)
{
    // atan2 of (x, -y): 0 at twelve o'clock, growing clockwise.
    double turn = std::atan2(x, -y) / (2 * M_PI);
    // The left half comes out negative: (-1, 0) gives -0.25, which becomes 0.75.
    if (turn < 0) turn += 1;
    // A tiny negative turn plus 1 can round to exactly 1.0, so it wraps to 0 to stay in [0, 1).
    return turn >= 1 ? 0 : turn;
}

int hourAt(double x, double y, double radius, bool use24, int currentHour)
{
    // Rounding to the nearest hour position means a fraction of 0.96 becomes 11.52, then 12, then
    // 0 after % 12. A touch just left of the top therefore picks the twelve o'clock position.
    const int h = int(std::lround(fraction(x, y) * 12)) % 12;
    if (use24) {
        // A touch is inner when it lies within two thirds of the radius. With radius 150, a
        // distance of 90 gives 135 < 150, so it is inner.
        const bool inner = std::hypot(x, y) * 1.5 < radius;
        if (inner) return h == 0 ? 12 : h;
        // On the outer ring the top is 0 and the rest add 12, so three o'clock gives 15.
        return h == 0 ? 0 : h + 12;
    }
    // With currentHour 14, a touch at three gives 15, keeping the afternoon.
    return currentHour >= 12 ? h + 12 : h;
}

// For example, 0.9917 × 60 is 59.5, which rounds to 60 and wraps to 0.
int minuteAt(double x, double y) { return int(std::lround(fraction(x, y) * 60)) % 60; }

// Uses the same 1 to 12 split as hourAt, so the hand points to the ring that was touched.
bool onInnerRing(int hour, bool use24) { return use24 && hour >= 1 && hour <= 12; }

} // namespace TimeDialMath

// TimePickerState

TimePickerState::TimePickerState(QTime initial, bool use24, QObject *parent)
    : QObject(parent), m_initial(initial), m_use24(use24), m_hour(initial.hour()), m_minute(initial.minute())
{
}

void TimePickerState::setMinuteMode(bool minuteMode)
{
    if (m_minuteMode == minuteMode) return;
    m_minuteMode = minuteMode;
    emit modeChanged();
}

QString TimePickerState::hourText() const
{
    // For example, hour 7 shows as "07" on a 24-hour dial. On a 12-hour dial hour 0 shows "12" and
    // hour 19 shows "7".
    if (m_use24) return QStringLiteral("%1").arg(m_hour, 2, 10, QLatin1Char('0'));
    const int h = m_hour % 12;
    return QString::number(h == 0 ? 12 : h);
}

QString TimePickerState::minuteText() const { return QStringLiteral("%1").arg(m_minute, 2, 10, QLatin1Char('0')); }

void TimePickerState::chooseHour(int hour, bool finish)
{
    // Out-of-range hours are ignored. A finished touch still moves on to minutes even when the
    // hour did not change.
    if (hour >= 0 && hour < 24 && hour != m_hour) {
        m_hour = hour;
        emit timeChanged();
    }
    if (finish) setMinuteMode(true);
}

void TimePickerState::chooseMinute(int minute)
{
    if (minute < 0 || minute >= 60 || minute == m_minute) return;
    m_minute = minute;
    emit timeChanged();
}

void TimePickerState::setPeriod(bool pm)
{
    if (pm == this->pm()) return;
    // Shifting by 12 keeps the hour within 0 to 23, because pm() decides the direction: 9 becomes
    // 21 and 21 becomes 9.
    m_hour = pm ? m_hour + 12 : m_hour - 12;
    emit timeChanged();
}

void TimePickerState::accept()
{
    m_result = QTime(m_hour, m_minute);
    emit finished();
}

void TimePickerState::cancel()
{
    // Cancel answers with the opening time, not the one shown.
    m_result = m_initial;
    emit finished();
}

void TimePickerState::clear()
{
    // nullopt stands for "no time".
    m_result.reset();
    emit finished();
}

// TimeDial

TimeDial::TimeDial(QQuickItem *parent) : QQuickPaintedItem(parent)
{
    // A QQuickItem receives mouse presses only for the buttons it accepts.
    setAcceptedMouseButtons(Qt::LeftButton);
    setAntialiasing(true);
    m_animation.setDuration(kHandAnimationMs);
    m_animation.setEasingCurve(QEasingCurve::InOutCubic);
    // Each animation step updates the drawn angle and repaints; m_angle is the animated value, not
    // the target.
    connect(&m_animation, &QVariantAnimation::valueChanged, this, [this](const QVariant &v) {
        m_angle = v.toDouble();
        emit handAngleChanged();
        update();
    });
    connect(this, &TimeDial::colorsChanged, this, [this] { update(); });
}

void TimeDial::setState(TimePickerState *state)
{
    if (m_state == state) return;
    if (m_state) disconnect(m_state, nullptr, this, nullptr);
    m_state = state;
    if (m_state) {
        connect(m_state, &TimePickerState::timeChanged, this, &TimeDial::retarget);
        connect(m_state, &TimePickerState::modeChanged, this, &TimeDial::retarget);
        // A new state shows its hand at once, without animation.
        m_angle = targetAngle();
    }
    emit stateChanged();
    update();
}

double TimeDial::targetAngle() const
{
    if (!m_state) return 0;
    // For example, minute 15 gives π/2. Hours use % 12, so 3 and 15 share an angle and paint picks
    // the ring.
    if (m_state->minuteMode()) return m_state->minute() / 60.0 * 2 * M_PI;
    return (m_state->hour() % 12) / 12.0 * 2 * M_PI;
}

void TimeDial::retarget()
{
    // For example, with the hand near 2π − 0.1 (minute 59) and a target of 0, the target becomes
    // 2π and the hand moves 0.1 forward. m_angle may leave [0, 2π); sin and cos accept that.
    double target = targetAngle();
    // The hand takes the short way round.
    while (target - m_angle > M_PI) target -= 2 * M_PI;
    while (m_angle - target > M_PI) target += 2 * M_PI;
    // Restarting from the drawn angle lets an interrupted move carry on from where the hand is.
    m_animation.stop();
    m_animation.setStartValue(m_angle);
    m_animation.setEndValue(target);
    m_animation.start();
    update();
}

void TimeDial::touch(QPointF position, bool finish)
{
    if (!m_state) return;
    // Converts to offsets from the centre, as TimeDialMath expects.
    const double x = position.x() - width() / 2;
    const double y = position.y() - height() / 2;
    if (m_state->minuteMode()) {
        m_state->chooseMinute(TimeDialMath::minuteAt(x, y));
    } else {
        // The current hour is passed so a 12-hour dial keeps its half of the day.
        m_state->chooseHour(TimeDialMath::hourAt(x, y, radius(), m_state->use24(), m_state->hour()), finish);
    }
}

void TimeDial::mousePressEvent(QMouseEvent *event)
{
    touch(event->position(), false);
    event->accept();
}

void TimeDial::mouseMoveEvent(QMouseEvent *event)
{
    touch(event->position(), false);
    event->accept();
}

void TimeDial::mouseReleaseEvent(QMouseEvent *event)
{
    // Only the release counts as finished, so a drag picks hours live and moves to minutes when
    // lifted.
    touch(event->position(), true);
    event->accept();
}

void TimeDial::paint(QPainter *painter)
{
    if (!m_state) return;
    painter->setRenderHint(QPainter::Antialiasing);
    painter->setRenderHint(QPainter::TextAntialiasing);
    const QPointF centre(width() / 2, height() / 2);
    const double r = radius();
    painter->setPen(Qt::NoPen);
    painter->setBrush(m_dial);
    painter->drawEllipse(centre, r, r);

    const bool minutes = m_state->minuteMode();
    const bool use24 = m_state->use24();
    // Labels sit in from the rim; the inner ring of a 24-hour dial further in.
    const double labelSize = std::max(10.0, r * 0.12);
    // For example, r = 150 gives labelSize 18, outerRadius 121.2, innerRadius 75 and
    // selectorRadius 26.1.
    const double outerRadius = r - labelSize * 1.6;
    const double innerRadius = r * 0.5;
    const double selectorRadius = labelSize * 1.45;

    struct Label {
        QString text;
        double angle;
        double radius;
        bool selected;
    };
    QList<Label> labels;
    if (minutes) {
        for (int m = 0; m < 60; m += 5)
            labels.append({QStringLiteral("%1").arg(m, 2, 10, QLatin1Char('0')), m / 60.0 * 2 * M_PI, outerRadius,
                           m == m_state->minute()});
    } else if (use24) {
        // Each position carries two labels: the inner one shows 12 and 1 to 11, the outer one 00
        // and 13 to 23.
        for (int i = 0; i < 12; ++i) {
            const int inner = i == 0 ? 12 : i;
            const int outer = i == 0 ? 0 : i + 12;
            const double angle = i / 12.0 * 2 * M_PI;
            labels.append({QString::number(inner), angle, innerRadius, inner == m_state->hour()});
            labels.append({QStringLiteral("%1").arg(outer, 2, 10, QLatin1Char('0')), angle, outerRadius,
                           outer == m_state->hour()});
        }
    } else {
        for (int i = 0; i < 12; ++i)
            labels.append({QString::number(i == 0 ? 12 : i), i / 12.0 * 2 * M_PI, outerRadius,
                           i == m_state->hour() % 12});
    }

    // The hand: from the centre to a filled circle round the chosen label.
    const double handRadius =
        !minutes && TimeDialMath::onInnerRing(m_state->hour(), use24) ? innerRadius : outerRadius;
    // The tip follows the animated angle, so the selector circle and the covered-label test move
    // with the hand.
    const QPointF tip(centre.x() + handRadius * std::sin(m_angle), centre.y() - handRadius * std::cos(m_angle));
    painter->setBrush(m_accent);
    painter->drawEllipse(centre, 4, 4);
    painter->setPen(QPen(m_accent, 2));
    painter->drawLine(centre, tip);
    painter->setPen(Qt::NoPen);
    painter->drawEllipse(tip, selectorRadius, selectorRadius);

    QFont font = painter->font();
    // Hour labels on 24-hour dials are smaller to fit two rings. With labelSize 18 that gives 17
    // px instead of 21.
    font.setPixelSize(int(labelSize * (use24 && !minutes ? 0.95 : 1.2)));
    painter->setFont(font);
    for (const Label &l : labels) {
        const QPointF at(centre.x() + l.radius * std::sin(l.angle), centre.y() - l.radius * std::cos(l.angle));
        const QRectF box(at.x() - selectorRadius, at.y() - selectorRadius, 2 * selectorRadius, 2 * selectorRadius);
        // A label under the hand's circle reads in the selected colour.
        const bool covered = std::hypot(at.x() - tip.x(), at.y() - tip.y()) < selectorRadius * 0.6;
        painter->setPen(covered ? m_selectedText : m_text);
        painter->drawText(box, Qt::AlignCenter, l.text);
    }
    // A minute between the labels gets a small dot in its circle.
    if (minutes && m_state->minute() % 5 != 0) {
        painter->setPen(Qt::NoPen);
        painter->setBrush(m_selectedText);
        painter->drawEllipse(tip, 2, 2);
    }
}

// TimePicker

QCoro::Task<std::optional<QTime>> TimePicker::show(QQuickItem *context, QTime initial, bool use24)
{
    auto state = std::make_unique<TimePickerState>(initial, use24);
    // The state dies with the dialog; its answer is kept here when a button
    // gives one. Closed without a button (a tap outside, back) it gives the
    // initial time like Cancel: dismissing must not clear a device's time.
    auto result = std::make_shared<std::optional<QTime>>(initial);
    TimePickerState *picker = state.get();
    // The lambda holds the shared optional, so the answer survives the state's destruction. The
    // connection's context is picker, so it ends with the state.
    QObject::connect(picker, &TimePickerState::finished, picker, [picker, result] { *result = picker->result(); });
    const bool shown =
        co_await Popups::exec(context, QUrl(QStringLiteral("qrc:/Veltrano/ui/TimePickerDialog.qml")), std::move(state));
    // Without a window to show the dialog on, the caller gets the initial time back.
    if (!shown) co_return initial;
    co_return *result;
}
