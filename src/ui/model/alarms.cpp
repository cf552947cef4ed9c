/*
 * Turns host answers into alarm records and keeps the two alarm counts. AlarmState::listFromJson
 * parses a JSON array and builds each element through fromJson. Alarms asks the host for a
 * manager's count through MC::call("alarms::count"). total turns any failure into an empty
 * optional, so refresh always stores a value or nothing, and reset clears both.
 */
#include "alarms.h"

#include "model/host_answer.h"
#include "utils/log.h"
#include "utils/mc.h"

#include <QJsonArray>

// AlarmState

AlarmState::AlarmState(bool isActive, QString title, QString subtitle, QString description, QString icon)
    : m_isActive(isActive), m_title(std::move(title)), m_subtitle(std::move(subtitle)),
      m_description(std::move(description)), m_icon(std::move(icon))
{
}

AlarmState AlarmState::fromJson(const QJsonValue &json)
{
    const QString what = QStringLiteral("Alarm");
    const QJsonObject object = HostAnswer::object(json, what);
    return AlarmState(HostAnswer::boolean(object, QStringLiteral("isActive"), what),
                      HostAnswer::text(object, QStringLiteral("title"), what),
                      HostAnswer::text(object, QStringLiteral("subtitle"), what),
                      HostAnswer::text(object, QStringLiteral("description"), what),
                      HostAnswer::text(object, QStringLiteral("icon"), what));
}

QList<AlarmState> AlarmState::listFromJson(const QString &json)
{
    const QString what = QStringLiteral("Alarm list");
    const QJsonValue value = HostAnswer::parseJson(json, what);
    // Only a top-level array is accepted; an object or a number throws here before any element is
    // read.
    if (!value.isArray()) throw VeltranoError(what + QStringLiteral(": expected a JSON array of alarms"));
    QList<AlarmState> alarms;
    // Elements keep their order, and one bad element makes the whole list fail through fromJson.
    for (const QJsonValue &element : value.toArray()) alarms.append(fromJson(element));
    return alarms;
}

bool operator==(const AlarmState &a, const AlarmState &b)
{
    // Every field takes part, so two alarms that differ only in icon are unequal.
    return a.m_isActive == b.m_isActive && a.m_title == b.m_title && a.m_subtitle == b.m_subtitle &&
           a.m_description == b.m_description && a.m_icon == b.m_icon;
}

// Alarms

QCoro::Task<std::optional<int>> Alarms::countOfManager(QString manager)
{
    co_return HostAnswer::wholeNumber(co_await MC::call(QStringLiteral("alarms::count"), manager));
}

QCoro::Task<std::optional<int>> Alarms::countOf(QString id)
{
    // The manager name is the id plus a suffix, e.g. "boiler" asks for "boiler-AlarmManager".
    return countOfManager(id + QStringLiteral("-AlarmManager"));
}

QCoro::Task<std::optional<int>> Alarms::countHistoryOf(QString id)
{
    return countOfManager(id + QStringLiteral("-AlarmHistoryManager"));
}

QCoro::Task<std::optional<int>> Alarms::total(QString manager)
{
    try {
        co_return co_await countOfManager(manager);
    } catch (const HostError &) {
        // The bridge has already logged the host's text.
    } catch (...) {
        Log::warn(QStringLiteral("Alarm count of ") + manager + QStringLiteral(" failed: ") +
                  errorText(std::current_exception()));
    }
    // Reached after either catch, so a failed count reads as unknown rather than zero.
    co_return std::nullopt;
}

QCoro::Task<std::optional<int>> Alarms::countTotal() { return total(QStringLiteral("alarms")); }

QCoro::Task<std::optional<int>> Alarms::countHistoryTotal() { return total(QStringLiteral("alarmHistory")); }

QCoro::Task<void> Alarms::refresh()
{
    count = co_await countTotal();
    // The two queries run one after the other, and a failed history count still leaves the fresh
    // active count in place.
    countHistory = co_await countHistoryTotal();
}

void Alarms::reset()
{
    count.reset();
    countHistory.reset();
}
