/*
 * Shows the controller's date and time as two text lines and lets a writable clock open the
 * controller-time dialog. refresh asks the host whether the item is read-only and for the
 * controller time in milliseconds, and notes the local moment of that read. dateText and timeText
 * both run the static linesFor on the stored time in the system language, so they turn kNotRead
 * and kInvalid into the waiting and invalid texts. hold hands the stored controller time and read
 * moment to the dialog, allowing only one dialog at a time.
 */
#include "clock_widget.h"

#include "model/customer.h"
#include "settings/plc_settings.h"
#include "ui/messages.h"
#include "utils/error_report.h"
#include "utils/mc.h"
#include "utils/translation.h"

#include <QDateTime>
#include <QLocale>
#include <QPointer>
#include <QRegularExpression>
#include <QTimeZone>

ClockWidgetState::ClockWidgetState(QObject *parent) : AbstractWidgetState(parent) {}

QString ClockWidgetState::datePattern(const QString &language)
{
    const QLocale locale(language);
    switch (locale.language()) {
    case QLocale::German: return QStringLiteral("d. MMMM yyyy");
    case QLocale::English: return QStringLiteral("MMMM d, yyyy");
    default: break;
    }
    // The long date of the language without its weekday.
    QString pattern = locale.dateFormat(QLocale::LongFormat);
    // Removes a full weekday name with an optional comma or full stop and the spaces after it; for
    // example "dddd, d MMMM yyyy" becomes "d MMMM yyyy".
    static const QRegularExpression weekday(QStringLiteral("d{4}[,.]?\\s*"));
    pattern.remove(weekday);
    return pattern.trimmed();
}

ClockWidgetState::Lines ClockWidgetState::linesFor(qint64 controllerTime, bool showSeconds, const QString &language)
{
    // kNotRead is the value until the first refresh has stored an answer.
    if (controllerTime == kNotRead) return {TS(QStringLiteral("Please wait")), QStringLiteral("--:--:--")};
    if (controllerTime == kInvalid) {
        return {Customer::isDravo() ? QString() : TS(QStringLiteral("Hold to set")), TS(QStringLiteral("Time invalid!"))};
    }
    // The milliseconds are read as UTC, so the text shows the controller's value without the local
    // time zone applied.
    const QDateTime time = QDateTime::fromMSecsSinceEpoch(controllerTime, QTimeZone::utc());
    const QLocale locale(language);
    return {locale.toString(time, datePattern(language)),
            locale.toString(time, showSeconds ? QStringLiteral("HH:mm:ss") : QStringLiteral("HH:mm"))};
}

QString ClockWidgetState::dateText() const
{
    return linesFor(m_controllerTime, m_showSeconds, Translation::systemLanguage).date;
}

QString ClockWidgetState::timeText() const
{
    return linesFor(m_controllerTime, m_showSeconds, Translation::systemLanguage).time;
}


void ClockWidgetState::hold(QQuickItem *context)
{
    if (m_readOnly) {
        Messages::show(TS(QStringLiteral("Read only")));
        return;
    }
    // The same customer check that blanks the hold hint in linesFor makes a hold do nothing here.
    if (Customer::isDravo()) return;
    // One dialog at a time: a double tap held a little long is also a long press.
    if (m_dialogOpen) return;
    const QString controller = info() ? info()->controller() : QString();
    m_dialogOpen = true;
    // The coroutine lambda captures nothing and takes everything as parameters, so the values live
    // in its frame; the QPointer turns null if the tile is deleted while the dialog is open.
    runDetached([](QPointer<ClockWidgetState> self, QQuickItem *context, QString controller, qint64 time,
                   qint64 read) -> QCoro::Task<void> {
        co_await PlcSettings::showPlcTimeDialog(context, controller, time, read);
        if (self) self->m_dialogOpen = false;
    }(this, context, controller, m_controllerTime, m_readTime));
}

QCoro::Task<void> ClockWidgetState::init()
{
    m_showSeconds = !Customer::isKoplu();
    co_await AbstractWidgetState::init();
}

QCoro::Task<void> ClockWidgetState::refresh()
{
    QPointer<ClockWidgetState> self(this);
    const QString id = itemId();
    const QString readOnly = co_await MC::call(QStringLiteral("device::readOnly"), id);
    const QString millis = co_await MC::call(QStringLiteral("clockWidget::getMillis"), id);
    // Both answers have arrived; if the tile was deleted meanwhile, no member may be touched.
    if (!self) co_return;
    bool ok = false;
    const qint64 time = millis.toLongLong(&ok);
    m_readOnly = readOnly == QLatin1String("true");
    // An answer that is not a whole number, such as an empty one, becomes kInvalid.
    m_controllerTime = ok ? time : kInvalid;
    // The local time of this read goes to the dialog together with the controller time.
    m_readTime = QDateTime::currentMSecsSinceEpoch();
    co_await AbstractWidgetState::refresh();
}
