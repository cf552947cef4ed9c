/*
 * Turns the host core's text answers into checked values: truth values, whole and real numbers,
 * and JSON. The number readers return nullopt rather than throw. parseJson is the way in for JSON;
 * idList, object and the member readers then check each shape. On a wrong shape they throw a
 * VeltranoError that starts with the caller's `what` and names the type found, through typeName.
 */
#include "host_answer.h"

#include "utils/errors.h"

#include <QJsonArray>
#include <QJsonDocument>

#include <cmath>

namespace HostAnswer {

namespace {
QString typeName(const QJsonValue &value)
{
    switch (value.type()) {
    case QJsonValue::Null: return QStringLiteral("null");
    case QJsonValue::Bool: return QStringLiteral("a truth value");
    case QJsonValue::Double: return QStringLiteral("a number");
    case QJsonValue::String: return QStringLiteral("a text");
    case QJsonValue::Array: return QStringLiteral("an array");
    case QJsonValue::Object: return QStringLiteral("an object");
    case QJsonValue::Undefined: break;
    }
    // Undefined, which is what a missing object member reads as, is reported as "missing".
    return QStringLiteral("missing");
}
} // namespace

bool isTrue(const QString &text) { return text == QLatin1String("true"); }

std::optional<int> wholeNumber(const QString &text)
{
    // Blanks around the number are dropped first; a text that is only blanks gives nullopt.
    const QString t = text.trimmed();
    if (t.isEmpty()) return std::nullopt;
    // Digits with an optional sign only: no fractions, exponents or hex.
    for (qsizetype i = 0; i < t.size(); ++i) {
        const QChar c = t[i];
        // isDigit also accepts digits of other scripts; the < 128 check keeps ASCII only. A sign
        // may lead only if digits follow, e.g. " -42 " gives -42, while "4.2", "1e3", "0x10" or
        // "+" give nullopt.
        if (c.isDigit() && c.unicode() < 128) continue;
        if (i == 0 && (c == u'-' || c == u'+') && t.size() > 1) continue;
        return std::nullopt;
    }
    bool ok = false;
    const int value = t.toInt(&ok, 10);
    // toInt fails on overflow, e.g. "2147483648" passes the character check but gives nullopt.
    if (!ok) return std::nullopt;
    return value;
}

std::optional<double> realNumber(const QString &text)
{
    const QString t = text.trimmed();
    if (t.isEmpty()) return std::nullopt;
    bool ok = false;
    // Unlike wholeNumber, this accepts exponents and fractions, e.g. "1e3" gives 1000.0.
    const double value = t.toDouble(&ok);
    // NaN would never equal itself and break every comparison downstream.
    if (!ok || !std::isfinite(value)) return std::nullopt;
    return value;
}

QJsonValue parseJson(const QString &json, const QString &what)
{
    if (json.isNull()) throw VeltranoError(what + QStringLiteral(": the host answered null instead of JSON"));
    // Wrapped in an array so that a bare text or number parses too.
    QJsonParseError error;
    // E.g. a bare answer 42 becomes [42] and yields the number 42, while "1,2" becomes [1,2] and
    // fails the size check below.
    const QJsonDocument doc = QJsonDocument::fromJson(QByteArray("[") + json.toUtf8() + ']', &error);
    // The error message quotes only the first 200 characters of the answer.
    if (error.error != QJsonParseError::NoError || !doc.isArray() || doc.array().size() != 1)
        throw VeltranoError(what + QStringLiteral(": the host's answer is not JSON: ") + json.left(200));
    return doc.array().first();
}

QStringList idList(const QString &json, const QString &what)
{
    const QJsonValue value = parseJson(json, what);
    if (!value.isArray())
        throw VeltranoError(what + QStringLiteral(": expected a JSON array of texts, got ") + typeName(value));
    QStringList ids;
    const QJsonArray array = value.toArray();
    ids.reserve(array.size());
    for (qsizetype i = 0; i < array.size(); ++i) {
        // Stops at the first element that is not a text and gives its index, e.g. ["a", 3] reports
        // that element 1 is a number.
        const QJsonValue element = array.at(i);
        if (!element.isString())
            throw VeltranoError(what + QStringLiteral(": element %1 is %2, not a text").arg(i).arg(typeName(element)));
        ids.append(element.toString());
    }
    return ids;
}

QJsonObject object(const QJsonValue &value, const QString &what)
{
    if (!value.isObject())
        throw VeltranoError(what + QStringLiteral(": expected a JSON object, got ") + typeName(value));
    return value.toObject();
}

QString text(const QJsonObject &object, const QString &member, const QString &what)
{
    // A missing member reads as Undefined and throws as "missing", like null or any other type.
    const QJsonValue value = object.value(member);
    if (!value.isString())
        throw VeltranoError(what + QStringLiteral(": member \"%1\" is %2, not a text").arg(member, typeName(value)));
    return value.toString();
}

QString optionalText(const QJsonObject &object, const QString &member, const QString &what)
{
    const QJsonValue value = object.value(member);
    // Missing and null both give a null QString, so callers cannot tell them apart; an empty text
    // stays an empty, non-null QString.
    if (value.isUndefined() || value.isNull()) return QString();
    if (!value.isString())
        throw VeltranoError(what + QStringLiteral(": member \"%1\" is %2, not a text").arg(member, typeName(value)));
    return value.toString();
}

void expectOptional(const QJsonObject &object, const QString &member, QJsonValue::Type type, const QString &what)
{
    const QJsonValue value = object.value(member);
    // E.g. with type Double, 3, null and a missing member all pass, while "3" throws as a text,
    // not a number.
    if (value.isUndefined() || value.isNull() || value.type() == type) return;
    throw VeltranoError(what + QStringLiteral(": member \"%1\" is %2, not %3")
                                   .arg(member, typeName(value), typeName(QJsonValue(type))));
}

bool boolean(const QJsonObject &object, const QString &member, const QString &what)
{
    // Only JSON true or false pass; the text "true" or the number 1 throws, unlike isTrue on plain
    // answers.
    const QJsonValue value = object.value(member);
    if (!value.isBool())
        throw VeltranoError(what + QStringLiteral(": member \"%1\" is %2, not a truth value").arg(member, typeName(value)));
    return value.toBool();
}

} // namespace HostAnswer
