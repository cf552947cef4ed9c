/*
 * Reads the host's JSON answers into trend configurations, stored samples and alarms, and writes
 * alarm times as UTC text. The helpers in the anonymous namespace each read one member and throw
 * VeltranoError when its type is wrong. The message starts with the record kind ("Trend", "Trend
 * item" or "Trend alarm") and names the member, so one bad record makes the whole fromJson call
 * fail. valueToDouble turns a sample value of any JSON type into the number a line series plots.
 */
#include "trend_model.h"

#include "utils/errors.h"
#include "utils/log.h"
#include "utils/ui_utils.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <cmath>

namespace {

// A JSON number with no fraction that fits 64 bits (JSON has no integer type of its own).
std::optional<qint64> integerOf(const QJsonValue &value)
{
    // Only a JSON number passes: a string such as "5", a bool or null gives none.
    if (!value.isDouble()) return std::nullopt;
    const double d = value.toDouble();
    // NaN, infinities and any fraction (2.5) are rejected. Magnitudes above 9e18 are rejected too,
    // which keeps the cast below inside qint64's range of about 9.22e18. A millisecond time such
    // as 1.7e12 passes.
    if (!std::isfinite(d) || std::trunc(d) != d || std::fabs(d) > 9.0e18) return std::nullopt;
    return static_cast<qint64>(d);
}

QJsonObject objectOf(const QJsonValue &json, const QString &what)
{
    // An array, a scalar or a missing value throws, and the message begins with the caller's
    // record kind.
    if (!json.isObject()) throw VeltranoError(what + QStringLiteral(": no JSON object"));
    return json.toObject();
}

qint64 requiredInteger(const QJsonObject &object, const QString &member, const QString &what)
{
    const std::optional<qint64> value = integerOf(object.value(member));
    // A missing member reads as an undefined value, which integerOf rejects, so an absent member
    // and a wrongly typed one both throw here.
    if (!value) throw VeltranoError(what + QStringLiteral(": \"") + member + QStringLiteral("\" is no integer"));
    return *value;
}

// Missing is allowed; anything present must be an integer.
qint64 optionalInteger(const QJsonObject &object, const QString &member, const QString &what)
{
    // Absent gives 0. A member that is present but null still throws, because null is no JSON
    // number.
    if (!object.contains(member)) return 0;
    return requiredInteger(object, member, what);
}

QString requiredText(const QJsonObject &object, const QString &member, const QString &what)
{
    const QJsonValue value = object.value(member);
    // A missing member reads as undefined and so throws like one of the wrong type.
    if (!value.isString()) throw VeltranoError(what + QStringLiteral(": \"") + member + QStringLiteral("\" is no text"));
    return value.toString();
}

QString utcText(qint64 millis, const QString &format)
{
    // Passing Qt::UTC makes the text the same whatever the device's local time zone.
    return QDateTime::fromMSecsSinceEpoch(millis, Qt::UTC).toString(format);
}

} // namespace

TrendInfo TrendInfo::fromJson(const QJsonValue &json)
{
    const QString what = QStringLiteral("Trend");
    const QJsonObject object = objectOf(json, what);
    TrendInfo info;
    const QJsonValue shown = object.value(QStringLiteral("shown"));
    // The member must be a real JSON bool; absent, null, 0 or "true" all throw.
    if (!shown.isBool()) throw VeltranoError(what + QStringLiteral(": \"shown\" is no truth value"));
    info.shown = shown.toBool();
    info.label = requiredText(object, QStringLiteral("label"), what);
    info.address = requiredText(object, QStringLiteral("address"), what);
    // A number trend has no states to name: its id may be left out.
    const QJsonValue target = object.value(QStringLiteral("targetUid"));
    // Null and absent both leave targetUid empty; any other non-text type throws.
    if (target.isString()) info.targetUid = target.toString();
    else if (!target.isNull() && !target.isUndefined())
        throw VeltranoError(what + QStringLiteral(": \"targetUid\" is no text"));
    const QJsonValue color = object.value(QStringLiteral("color"));
    // An absent colour, a non-text one, or one that hasColor rejects leaves the colour unset
    // without an error.
    if (color.isString() && UiUtils::hasColor(color.toString())) info.color = UiUtils::chartsColorFromHex(color.toString());
    const QJsonValue type = object.value(QStringLiteral("type"));
    // The match ignores case, so "enum" and "Enum" also give ENUM. A missing type, a non-text type
    // or any other text gives NUMBER.
    info.type = type.isString() && type.toString().compare(QLatin1String("ENUM"), Qt::CaseInsensitive) == 0
                    ? TrendInfoType::ENUM
                    : TrendInfoType::NUMBER;
    return info;
}

TrendItem TrendItem::fromJson(const QJsonValue &json)
{
    const QString what = QStringLiteral("Trend item");
    const QJsonObject object = objectOf(json, what);
    TrendItem item;
    item.seq = optionalInteger(object, QStringLiteral("seq"), what);
    item.date = requiredInteger(object, QStringLiteral("date"), what);
    item.state = optionalInteger(object, QStringLiteral("state"), what);
    item.value = object.value(QStringLiteral("value"));
    // An absent value is stored as an explicit null, so later code has one "no value" case;
    // valueToDouble then logs "null" and plots 0.
    if (item.value.isUndefined()) item.value = QJsonValue(QJsonValue::Null);
    return item;
}

AlarmItem AlarmItem::fromJson(const QJsonValue &json)
{
    const QString what = QStringLiteral("Trend alarm");
    const QJsonObject pair = objectOf(json, what);
    // An alarm arrives as a pair: "first" holds the alarm's fields and "second" its end time.
    const QJsonObject first = objectOf(pair.value(QStringLiteral("first")), what);
    AlarmItem alarm;
    alarm.start = requiredInteger(first, QStringLiteral("dateStart"), what);
    const QJsonValue end = pair.value(QStringLiteral("second"));
    // The end is read from the pair itself. Null or absent leaves the alarm active with no end,
    // and any other non-integer throws.
    if (!end.isNull() && !end.isUndefined()) alarm.end = requiredInteger(pair, QStringLiteral("second"), what);
    alarm.objectType = requiredInteger(first, QStringLiteral("objectType"), what);
    alarm.objectId = requiredInteger(first, QStringLiteral("objectId"), what);
    alarm.eventMemberId = requiredInteger(first, QStringLiteral("eventMemberId"), what);
    alarm.alarmClass = requiredInteger(first, QStringLiteral("alarmClass"), what);
    alarm.message = requiredText(first, QStringLiteral("message"), what);
    return alarm;
}

std::optional<QDateTime> AlarmItem::endAsDateTime() const
{
    // An active alarm has no end to convert.
    if (!end) return std::nullopt;
    return QDateTime::fromMSecsSinceEpoch(*end, Qt::UTC);
}

QString AlarmItem::dateRange() const
{
    QString text = utcText(start, QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    if (!end) return text;
    text += QStringLiteral(" \U0001F846 ");
    // The end is known here because the check above returned early without one. Days are compared
    // on UTC dates: an alarm from 23:30 to 00:10 UTC spans two dates, so the end keeps its full
    // date.
    const bool sameDay = startAsDateTime().date() == endAsDateTime()->date();
    text += utcText(*end, sameDay ? QStringLiteral("HH:mm:ss") : QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    return text;
}

double valueToDouble(const QJsonValue &value)
{
    // Numbers pass unchanged and bools become 1 or 0. Every other type is only turned into text
    // for the log line.
    if (value.isDouble()) return value.toDouble();
    if (value.isBool()) return value.toBool() ? 1.0 : 0.0;
    QString text;
    if (value.isString()) text = value.toString();
    else if (value.isArray()) text = QString::fromUtf8(QJsonDocument(value.toArray()).toJson(QJsonDocument::Compact));
    else if (value.isObject()) text = QString::fromUtf8(QJsonDocument(value.toObject()).toJson(QJsonDocument::Compact));
    else text = QStringLiteral("null");
    Log::debug(QStringLiteral("Unknown value ") + text);
    // Any value that is neither number nor bool plots at 0, so a text sample sits on the zero
    // line.
    return 0;
}
