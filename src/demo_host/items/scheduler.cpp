/*
 * Builds and checks a scheduler definition from its item settings, converts day and week programs
 * between JSON and sorted lists of switching points, and works out which mode is in force at a
 * given time. fromItem checks a house document and throws HouseError; parseDay and weekFromJson
 * check programs passed as method arguments and throw MethodError or return nullopt. Within a day,
 * times are milliseconds from midnight. Program days 0 to 6 are Monday to Sunday, and day 7 is the
 * exception day. lastSwitchAt and modeAt take wall-clock milliseconds counted as if local time
 * were UTC.
 */
#include "scheduler.h"

#include <QDateTime>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>

#include <algorithm>
#include <cmath>

namespace demo::items {

namespace {

// Errors in the house document throw HouseError naming the item; bad method arguments elsewhere
// throw MethodError.
[[noreturn]] void bad(const Item &item, const QString &what) { throw HouseError("item " + item.id + ": " + what); }

void sortByTime(DayProgram &day)
{
    // A stable sort keeps points with equal times in their given order, so the later one stays
    // last; modeAt relies on this when equal times clash.
    std::stable_sort(day.begin(), day.end(), [](const SwitchPoint &a, const SwitchPoint &b) { return a.ms < b.ms; });
}

// "6:00" or "06:00" in a house document.
int timeOfDay(const Item &item, const QJsonValue &v)
{
    // Hours 0 to 23 with one or two digits, minutes always two digits. "6:00" gives (6*60+0)*60000
    // = 21600000 ms.
    static const QRegularExpression form(QStringLiteral("^([01]?\\d|2[0-3]):([0-5]\\d)$"));
    const QRegularExpressionMatch m = form.match(v.toString());
    if (!v.isString() || !m.hasMatch()) bad(item, QStringLiteral("program times are texts from \"0:00\" to \"23:59\""));
    return (m.captured(1).toInt() * 60 + m.captured(2).toInt()) * 60'000;
}

// A whole number held by a JSON number, or nullopt.
std::optional<qint64> wholeNumber(const QJsonValue &v)
{
    if (!v.isDouble()) return std::nullopt;
    const double d = v.toDouble();
    // Refuses fractions and magnitudes above 9e15, which a double still holds exactly and which
    // fit qint64: 3.0 gives 3, 3.5 gives nullopt.
    if (d != std::floor(d) || std::abs(d) > 9e15) return std::nullopt;
    return qint64(d);
}

QString modeRange(int modeCount)
{
    // Four modes give "0 to 3"; zero modes give a text saying so instead of "0 to -1".
    return modeCount == 0 ? QStringLiteral("it has no modes") : QStringLiteral("0 to %1").arg(modeCount - 1);
}

// Midnight of the date in UTC, which matches wall-clock times counted as if local time were UTC.
qint64 startOfDayMs(QDate date) { return date.startOfDay(Qt::UTC).toMSecsSinceEpoch(); }

} // namespace

SchedulerDefinition SchedulerDefinition::fromItem(const Item &item, const House &house)
{
    SchedulerDefinition def;
    def.id = item.id;
    // device is optional; when present it must be a text naming a device of the house.
    if (item.settings.contains(QLatin1String("device"))) {
        const QJsonValue device = item.setting(QStringLiteral("device"));
        def.device = device.toString();
        const Item *target = house.find(def.device);
        if (!device.isString() || !target || !target->isDevice()) bad(item, QStringLiteral("device must name a device of the house"));
    }
    // A missing modes setting means zero modes, and then any program point fails the mode-index
    // check.
    const QJsonValue modes = item.setting(QStringLiteral("modes"), QJsonArray());
    if (!modes.isArray()) bad(item, QStringLiteral("modes must be an array"));
    for (const QJsonValue &m : modes.toArray()) {
        const QJsonObject o = m.toObject();
        if (!m.isObject() || !o.value("label").isString() || !o.value("color").isString())
            bad(item, QStringLiteral("every mode needs a label and a colour"));
        def.modes.append({o.value("label").toString(), o.value("color").toString(), o.value("value")});
    }
    const QJsonValue exception = item.setting(QStringLiteral("exceptionDay"), false);
    if (!exception.isBool()) bad(item, QStringLiteral("exceptionDay must be true or false"));
    def.exceptionDay = exception.toBool();
    const QJsonValue dates = item.setting(QStringLiteral("exceptionDates"), QJsonArray());
    if (!dates.isArray()) bad(item, QStringLiteral("exceptionDates must be an array"));
    for (const QJsonValue &d : dates.toArray()) {
        // The year 2000 is a leap year, so "02-29" is accepted; "13-01" gives an invalid date and
        // is refused.
        const QDate date = QDate::fromString(QStringLiteral("2000-") + d.toString(), QStringLiteral("yyyy-MM-dd"));
        if (!d.isString() || !date.isValid()) bad(item, QStringLiteral("exceptionDates are texts \"MM-DD\""));
        def.exceptionDates.append({date.month(), date.day()});
    }
    // Exception dates are refused unless exceptionDay is true.
    if (!def.exceptionDates.isEmpty() && !def.exceptionDay) bad(item, QStringLiteral("exceptionDates need the exception day"));
    const QJsonValue color = item.setting(QStringLiteral("defaultColor"), QStringLiteral("#9E9E9E"));
    if (!color.isString()) bad(item, QStringLiteral("defaultColor must be a text"));
    def.defaultColor = color.toString();

    const QJsonValue program = item.setting(QStringLiteral("program"));
    // Without a program setting, the default program is WeekProgram(dayCount()) and no points are
    // read.
    if (!item.settings.contains(QLatin1String("program"))) {
        def.defaultProgram = WeekProgram(def.dayCount());
        return def;
    }
    if (!program.isArray() || program.toArray().size() != def.dayCount())
        bad(item, QStringLiteral("program must hold %1 days").arg(def.dayCount()));
    for (const QJsonValue &dayValue : program.toArray()) {
        DayProgram day;
        for (const QJsonValue &p : dayValue.toArray()) {
            const QJsonArray pair = p.toArray();
            // On an array shorter than two, at(1) is undefined, so wholeNumber gives nullopt and
            // the check below throws before the time is read.
            const std::optional<qint64> mode = wholeNumber(pair.at(1));
            if (!p.isArray() || pair.size() != 2 || !mode || *mode < 0 || *mode >= def.modes.size())
                bad(item, QStringLiteral("program points are [\"HH:mm\", mode index]"));
            day.append({timeOfDay(item, pair.at(0)), int(*mode)});
        }
        // A day that is not an array reads as empty in the loop above and is refused only here.
        if (!dayValue.isArray() || day.size() > kMaxPointsPerDay)
            bad(item, QStringLiteral("a program day is an array of at most %1 points").arg(kMaxPointsPerDay));
        // Document points may be unordered: ["18:00",0] before ["6:00",1] is accepted and sorted.
        sortByTime(day);
        def.defaultProgram.append(day);
    }
    return def;
}

DayProgram parseDay(const QString &json, int modeCount)
{
    QJsonParseError error{};
    // Wrapped, so that a bare value is read too and refused for its type rather than as unreadable.
    const QJsonDocument doc = QJsonDocument::fromJson("[" + json.toUtf8() + "]", &error);
    if (json.trimmed().isEmpty() || error.error != QJsonParseError::NoError || doc.array().size() != 1)
        throw MethodError(QStringLiteral("The day program is not JSON: %1").arg(json));
    return parseDay(doc.array().at(0), modeCount);
}

DayProgram parseDay(const QJsonValue &value, int modeCount)
{
    if (!value.isArray()) throw MethodError(QStringLiteral("The day program must be a JSON array of [ms, mode] pairs"));
    const QJsonArray points = value.toArray();
    // The point limit is checked before any point is examined.
    if (points.size() > kMaxPointsPerDay)
        throw MethodError(QStringLiteral("A day has at most %1 switching points, not %2").arg(kMaxPointsPerDay).arg(points.size()));
    DayProgram day;
    for (qsizetype i = 0; i < points.size(); ++i) {
        const QJsonArray pair = points.at(i).toArray();
        if (!points.at(i).isArray() || pair.size() != 2)
            throw MethodError(QStringLiteral("Switching point %1 must be a pair [ms, mode]").arg(i + 1));
        const std::optional<qint64> ms = wholeNumber(pair.at(0));
        // The time must lie in [0, kMsPerDay); negative values and fractions are refused.
        if (!ms || *ms < 0 || *ms >= kMsPerDay)
            throw MethodError(QStringLiteral("Switching point %1: the time must be a whole number of ms from 0 to %2").arg(i + 1).arg(kMsPerDay - 1));
        const std::optional<qint64> mode = wholeNumber(pair.at(1));
        if (!mode || *mode < 0 || *mode >= modeCount)
            throw MethodError(QStringLiteral("Switching point %1: the mode must be a mode index (%2)").arg(i + 1).arg(modeRange(modeCount)));
        day.append({int(*ms), int(*mode)});
    }
    // Argument points may arrive in any order; the returned day is sorted by time.
    sortByTime(day);
    return day;
}

QJsonArray dayToJson(const DayProgram &day)
{
    QJsonArray out;
    // Times stay in milliseconds here, whereas stateJson gives minutes.
    for (const SwitchPoint &p : day) out.append(QJsonArray{p.ms, p.mode});
    return out;
}

QString weekToJson(const WeekProgram &week)
{
    QJsonArray days;
    for (const DayProgram &day : week) days.append(dayToJson(day));
    return QString::fromUtf8(QJsonDocument(days).toJson(QJsonDocument::Compact));
}

std::optional<WeekProgram> weekFromJson(const QString &json, int dayCount, int modeCount)
{
    const QJsonDocument doc = QJsonDocument::fromJson(json.toUtf8());
    // Unreadable JSON, a wrong day count or any bad day all give nullopt, and the MethodError text
    // is dropped.
    if (!doc.isArray() || doc.array().size() != dayCount) return std::nullopt;
    WeekProgram week;
    try {
        for (const QJsonValue &day : doc.array()) week.append(parseDay(day, modeCount));
    } catch (const MethodError &) {
        return std::nullopt;
    }
    return week;
}

int startMode(const WeekProgram &week, int day)
{
    // The day before: Monday 0 gives Sunday 6, and 3 gives 2. The exception day 7 also takes
    // Sunday.
    const int previous = day >= 7 ? 6 : (day + 6) % 7;
    // Walks back over at most the seven weekdays, skipping empty ones, and returns the last
    // point's mode of the first non-empty day. The exception day is never consulted, and -1 means
    // every weekday is empty.
    for (int k = 0; k < 7; ++k) {
        const DayProgram &d = week.value((previous - k + 7) % 7);
        if (!d.isEmpty()) return d.last().mode;
    }
    return -1;
}

int programDayOf(const SchedulerDefinition &def, QDate date)
{
    // An enabled exception that lists the date's month and day overrides the weekday: a listed
    // 12-25 gives 7 on any weekday.
    if (def.exceptionDay && def.exceptionDates.contains(std::pair{date.month(), date.day()})) return 7;
    return date.dayOfWeek() - 1;
}

std::optional<qint64> lastSwitchAt(const SchedulerDefinition &def, const WeekProgram &week, qint64 wallMs)
{
    // Read as UTC, so the date and time fields are the local wall-clock ones.
    const QDateTime at = QDateTime::fromMSecsSinceEpoch(wallMs, Qt::UTC);
    const int msOfDay = at.time().msecsSinceStartOfDay();
    // Eight days back reach every weekday and an exception date.
    for (int k = 0; k <= 8; ++k) {
        const QDate date = at.date().addDays(-k);
        const DayProgram &day = week.value(programDayOf(def, date));
        // Scanning backwards gives the latest point of the day first.
        for (qsizetype i = day.size() - 1; i >= 0; --i)
            if (k > 0 || day[i].ms <= msOfDay) return startOfDayMs(date) + day[i].ms;
    }
    // nullopt when none of the nine days searched holds a point.
    return std::nullopt;
}

int modeAt(const SchedulerDefinition &def, const WeekProgram &week, qint64 wallMs)
{
    const std::optional<qint64> last = lastSwitchAt(def, week, wallMs);
    if (!last) return -1;
    const QDateTime at = QDateTime::fromMSecsSinceEpoch(*last, Qt::UTC);
    // The program day is worked out again from the switch time, so the mode comes from the same
    // day lastSwitchAt used.
    const DayProgram &day = week.value(programDayOf(def, at.date()));
    const int ms = at.time().msecsSinceStartOfDay();
    int mode = -1;
    for (const SwitchPoint &p : day)
        if (p.ms == ms) mode = p.mode; // the last of equal times wins
    return mode;
}

QJsonObject stateJson(const SchedulerDefinition &def, const WeekProgram &week, const QList<DayFlags> &flags)
{
    QJsonArray days;
    for (int d = 0; d < def.dayCount(); ++d) {
        QJsonArray events;
        // Times go out in minutes: 21600000 ms becomes 360.
        for (const SwitchPoint &p : week.value(d)) events.append(QJsonObject{{"time", p.ms / 60'000}, {"mode", p.mode}});
        // Days beyond the end of flags get default-constructed flags.
        const DayFlags f = flags.value(d);
        days.append(QJsonObject{{"dirty", f.dirty},
                                {"known", f.known},
                                {"refreshing", f.refreshing},
                                {"currentDefaultMode", startMode(week, d)},
                                {"events", events}});
    }
    // dayStartsWithDefaultMode is always true; each day's starting mode is its currentDefaultMode.
    return {{"exceptionDay", def.exceptionDay}, {"dayStartsWithDefaultMode", true}, {"defaultColor", def.defaultColor}, {"days", days}};
}

QJsonArray modesJson(const SchedulerDefinition &def)
{
    QJsonArray out;
    // Only label and colour are given; a mode's value stays out of the JSON.
    for (const SchedulerMode &m : def.modes) out.append(QJsonObject{{"label", m.label}, {"color", m.color}});
    return out;
}

} // namespace demo::items
