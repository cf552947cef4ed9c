#include "translation.h"

#include "mc.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QLocale>
#include <QRegularExpression>

QCoro::Task<void> Translation::init()
{
    const QString language = co_await MC::call(QStringLiteral("translations::systemLanguage"));
    const QString table = co_await MC::call(QStringLiteral("translations::systemTranslations"));

    QJsonParseError parseError;
    const QJsonDocument doc = QJsonDocument::fromJson(table.toUtf8(), &parseError);
    if (!doc.isObject())
        throw VeltranoError(QStringLiteral("The translation table is not a JSON object: ") +
                            (parseError.error != QJsonParseError::NoError ? parseError.errorString()
                                                                          : QStringLiteral("wrong shape")));
    QHash<QString, QString> translations;
    const QJsonObject object = doc.object();
    for (auto it = object.begin(); it != object.end(); ++it) {
        if (!it.value().isString())
            throw VeltranoError(QStringLiteral("The translation of \"%1\" is not a text").arg(it.key()));
        translations.insert(it.key(), it.value().toString());
    }
    systemLanguage = language.isNull() ? QStringLiteral("en") : language;
    systemTranslations = std::move(translations);
    // Dates and numbers formatted from now on use the application language.
    QLocale::setDefault(QLocale(systemLanguage));
}

QCoro::Task<QString> Translation::of(QString text, std::optional<QString> parameter)
{
    if (parameter) co_return co_await MC::callCached(QStringLiteral("translations::configP"), text, *parameter);
    co_return co_await MC::callCached(QStringLiteral("translations::config"), text);
}

QString TS(const QString &key, const std::optional<QString> &p)
{
    if (key.isNull()) return QString();
    QString text = Translation::systemTranslations.value(key, key);
    if (!p) return text;
    static const QRegularExpression placeholder(QStringLiteral("(\\[\\[.+?]])"));
    const QRegularExpressionMatch match = placeholder.match(text);
    if (!match.hasMatch()) return text + u' ' + *p;
    return text.replace(match.capturedStart(), match.capturedLength(), *p);
}

QString TSU(const QString &key, const std::optional<QString> &p) { return TS(key, p).toUpper(); }
