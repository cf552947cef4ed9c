#pragma once

#include <QJsonObject>
#include <QJsonValue>
#include <QString>
#include <QStringList>

#include <optional>

// Reading the host core's text answers. Truth values, numbers and JSON come
// as text; a wrong shape is never guessed at.
namespace HostAnswer {

// True only for the exact text "true"; anything else, null included, is false.
[[nodiscard]] bool isTrue(const QString &text);

// A whole number written in decimal (surrounding blanks allowed); nullopt
// for null, empty, a fraction, a word or a number out of range.
[[nodiscard]] std::optional<int> wholeNumber(const QString &text);

// A finite real number; nullopt for null, empty, a word, NaN or infinity.
[[nodiscard]] std::optional<double> realNumber(const QString &text);

// A JSON array of texts, in order. Throws VeltranoError naming `what` when
// the answer is null, not JSON, not an array or holds anything but texts.
[[nodiscard]] QStringList idList(const QString &json, const QString &what);

// Parses a JSON answer; throws VeltranoError naming `what` when it is not JSON.
[[nodiscard]] QJsonValue parseJson(const QString &json, const QString &what);

// The JSON object; throws VeltranoError naming `what` for any other value.
[[nodiscard]] QJsonObject object(const QJsonValue &value, const QString &what);
// A member that must be a text (missing, null and other types throw).
[[nodiscard]] QString text(const QJsonObject &object, const QString &member, const QString &what);
// A member that may be missing or null (a null QString); other types throw.
[[nodiscard]] QString optionalText(const QJsonObject &object, const QString &member, const QString &what);
// A member that may be missing or null, else must be of `type`; other types throw.
void expectOptional(const QJsonObject &object, const QString &member, QJsonValue::Type type, const QString &what);
// A member that must be a JSON truth value.
[[nodiscard]] bool boolean(const QJsonObject &object, const QString &member, const QString &what);

} // namespace HostAnswer
