/*
 * Shows the controller's clock, advanced by the phone's clock since it was read, above the phone's
 * own time. The text is redrawn every second. change() asks the host to set the controller's time.
 */
#include "plc_settings.h"

#include "ui/messages.h"
#include "ui/popups.h"
#include "utils/error_report.h"
#include "utils/mc.h"
#include "utils/translation.h"
#include "widgets/clock_widget.h"

#include <QDateTime>
#include <QLocale>
#include <QTimeZone>

namespace {
constexpr int kRedrawMs = 1000;

QString twoLines(const QDateTime &time, const QString &language)
{
    const QLocale locale(language);
    return locale.toString(time, ClockWidgetState::datePattern(language)) + u'\n' +
           locale.toString(time, QStringLiteral("HH:mm:ss"));
}
} // namespace

PlcTimeDialogState::PlcTimeDialogState(QString controllerId, qint64 plcTime, qint64 readTime)
    : m_controllerId(std::move(controllerId)), m_plcTime(plcTime), m_readTime(readTime),
      m_clock([] { return QDateTime::currentMSecsSinceEpoch(); })
{
    m_timer.setInterval(kRedrawMs);
    connect(&m_timer, &QTimer::timeout, this, &PlcTimeDialogState::redraw);
    m_timer.start();
    // Drawn once at once, so the text is ready before the first timer tick.
    redraw();
}

void PlcTimeDialogState::setClock(std::function<qint64()> clock)
{
    m_clock = std::move(clock);
    // Redraws immediately so the new clock takes effect without waiting for a tick.
    redraw();
}

QString PlcTimeDialogState::textAt(qint64 plcTime, qint64 readTime, qint64 now, const QString &language)
{
    QString controller;
    // kNotRead and kInvalid are placeholders rather than times.
    if (plcTime == kNotRead) controller = QStringLiteral("--:--:--");
    else if (plcTime == kInvalid) controller = TS(QStringLiteral("Time invalid!"));
    else controller = twoLines(QDateTime::fromMSecsSinceEpoch(now + plcTime - readTime, QTimeZone::utc()), language);
    const QString phone = twoLines(QDateTime::fromMSecsSinceEpoch(now), language);
    return controller + QStringLiteral("\n\n\U0001F847\n\n") + phone;
}

void PlcTimeDialogState::redraw()
{
    const QString text = textAt(m_plcTime, m_readTime, m_clock(), Translation::systemLanguage);
    // A signal is emitted only when the text actually changes.
    if (text == m_text) return;
    m_text = text;
    emit textChanged();
}

void PlcTimeDialogState::change() { runDetached(changeTask()); }

QCoro::Task<void> PlcTimeDialogState::changeTask()
{
    // A second tap while the call is pending is ignored.
    if (m_busy) co_return;
    QPointer<PlcTimeDialogState> self(this);
    m_busy = true;
    emit busyChanged();
    std::exception_ptr failure;
    try {
        (void)co_await MC::call(QStringLiteral("controller::setTime"), m_controllerId, nullptr);
    } catch (...) {
        failure = std::current_exception();
    }
    if (failure) Messages::error(failure);
    if (!self) co_return;
    m_busy = false;
    emit busyChanged();
    // done is emitted even after a failed call, once the error has been shown, so the dialog
    // closes either way.
    emit done();
}

QCoro::Task<void> PlcSettings::showPlcTimeDialog(QQuickItem *context, QString controllerId, qint64 plcTime, qint64 readTime)
{
    (void)co_await Popups::exec(PopupContext(context), kDialog,
                                std::make_unique<PlcTimeDialogState>(controllerId, plcTime, readTime));
}
