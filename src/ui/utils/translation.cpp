/*
 * Loads the application language and its text table from the host core, translates configuration
 * texts through host calls, and formats dates and numbers with the locale of that language. Until
 * init has run, systemTranslations is empty and TS hands back every key as it stands, with the
 * language still "en". Views learn that a load has finished through the single notifier, which
 * emits loaded as the last step of init.
 */
#include "translation.h"

#include "mc.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>

QCoro::Task<void> Translation::init()
{
    const QString language = co_await MC::call(QStringLiteral("translations::systemLanguage"));
    systemLanguage = language.isNull() ? QStringLiteral("en") : language;

    const QString table = co_await MC::call(QStringLiteral("translations::systemTranslations"));
    QJsonParseError parseError;
    const QJsonDocument doc = QJsonDocument::fromJson(table.toUtf8(), &parseError);
    // A parse failure and valid JSON of another shape (an array, a number) both land here. The
    // message tells them apart by whether the parser reported an error.
    if (!doc.isObject())
        throw VeltranoError(QStringLiteral("The translation table is not a JSON object: ") +
                            (parseError.error != QJsonParseError::NoError ? parseError.errorString()
                                                                          : QStringLiteral("wrong shape")));
    QHash<QString, QString> translations;
    const QJsonObject object = doc.object();
    // Each value must be a text, and one that is not fails the whole table. The local hash is
    // swapped into systemTranslations only after the loop, so a half-read table is never seen.
    for (auto it = object.begin(); it != object.end(); ++it) {
        if (!it.value().isString())
            throw VeltranoError(QStringLiteral("The translation of \"%1\" is not a text").arg(it.key()));
        translations.insert(it.key(), it.value().toString());
    }
    systemTranslations = std::move(translations);
    // Dates and numbers formatted from now on use the application language,
    // also in views (Qt.locale() and Date.toLocaleString).
    QLocale::setDefault(locale());
    // This is emitted last, so a listener already finds the new table and the new default locale.
    emit notifier()->loaded();
}

QCoro::Task<QString> Translation::of(QString text, std::optional<QString> parameter)
{
    // With a parameter, the text goes to translations::configP along with it; without one, it goes
    // to translations::config.
    if (parameter) co_return co_await MC::callCached(QStringLiteral("translations::configP"), text, *parameter);
    co_return co_await MC::callCached(QStringLiteral("translations::config"), text);
}

QCoro::Task<QString> Translation::of(QCoro::Task<QString> text)
{
    const QString value = co_await std::move(text);
    co_return co_await of(value);
}

QCoro::Task<QString> Translation::of(QCoro::Task<QString> text, QCoro::Task<QString> parameter)
{
    // The parameter is awaited before the text, and both then go to the plain overload.
    const QString p = co_await std::move(parameter);
    const QString value = co_await std::move(text);
    co_return co_await of(value, p);
}

QString Translation::formatDate(const QDate &date, const QString &pattern) { return locale().toString(date, pattern); }
QString Translation::formatDate(const QDate &date, QLocale::FormatType format) { return locale().toString(date, format); }
QString Translation::formatTime(const QTime &time, const QString &pattern) { return locale().toString(time, pattern); }

QString Translation::formatDateTime(const QDateTime &dateTime, const QString &pattern)
{
    return locale().toString(dateTime, pattern);
}

QString Translation::formatNumber(double value, int decimals) { return locale().toString(value, 'f', decimals); }
QString Translation::dayName(int day, QLocale::FormatType format) { return locale().dayName(day, format); }
QString Translation::monthName(int month, QLocale::FormatType format) { return locale().monthName(month, format); }

TranslationSignals *Translation::notifier()
{
    // It is created on first use and never deleted, so views may connect at any time, even before
    // init.
    static auto *signals_ = new TranslationSignals;
    return signals_;
}

QString TS(const QString &key, const std::optional<QString> &p)
{
    if (key.isNull()) return QString();
    // A key missing from the table gives back the key itself, so an untranslated text shows in
    // English.
    QString text = Translation::systemTranslations.value(key, key);
    if (!p) return text;
    // The match is non-greedy. In "[[a]] and [[b]]" only "[[a]]" matches, so only the first
    // placeholder is replaced.
    static const QRegularExpression placeholder(QStringLiteral("(\\[\\[.+?]])"));
    const QRegularExpressionMatch match = placeholder.match(text);
    // For example, key "Room" with no placeholder and p "4" gives "Room 4".
    if (!match.hasMatch()) return text + u' ' + *p;
    return text.replace(match.capturedStart(), match.capturedLength(), *p);
}

QString TSU(const QString &key, const std::optional<QString> &p) { return TS(key, p).toUpper(); }
