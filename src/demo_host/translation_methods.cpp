// translations (application table and language, configuration texts and language) and language::info.
#include "demo_host_core.h"
#include "demo_log.h"
#include "engine.h"
#include "modules.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>

namespace demo {

namespace {
// Registers the translation and language methods on the core: the application language and its
// table, the configuration language and its texts, and facts about a language code. entry() turns
// a code from the fixed language table into a JSON triple and json() makes compact text of it, so
// every list method answers with a JSON array in a string. The application table is merged afresh
// on each request from the JSON resource files under that language's folder. Configuration texts
// come from the engine, and configP puts one argument into a text's first placeholder.
struct Language {
    const char *code;
    const char *english;
    const char *native;
};
constexpr Language kLanguages[] = {
    {"en", "English", "English"},   {"de", "German", "Deutsch"},    {"fr", "French", "Français"},
    {"it", "Italian", "Italiano"},  {"nl", "Dutch", "Nederlands"},  {"es", "Spanish", "Español"},
    {"pl", "Polish", "Polski"},     {"cs", "Czech", "Čeština"},     {"sk", "Slovak", "Slovenčina"},
    {"da", "Danish", "Dansk"},      {"sv", "Swedish", "Svenska"},   {"hu", "Hungarian", "Magyar"},
};
// The application speaks the languages it has tables for.
const QStringList kAppLanguages = {QStringLiteral("en"), QStringLiteral("de")};

// [code, English name, own name]; null for a code we do not know.
QJsonValue entry(const QString &code)
{
    // The search is a linear scan with exact comparison, so a code must match a table row in case
    // and form; "EN" or "en-GB" give null.
    for (const Language &l : kLanguages)
        if (code == QLatin1String(l.code))
            return QJsonArray{code, QString::fromUtf8(l.english), QString::fromUtf8(l.native)};
    // The null is what lets configLanguages skip codes it has no names for, while language::info
    // turns it into an error.
    return QJsonValue::Null;
}

QString json(const QJsonArray &a) { return QString::fromUtf8(QJsonDocument(a).toJson(QJsonDocument::Compact)); }

// The English keys are the texts, except for a few names the user interface shows as they are.
// A language's table is the union of its files, one per area of the user interface.
QJsonObject appTable(const QString &language)
{
    QJsonObject table;
    // A language without a resource folder yields no files, so the table stays empty and the
    // warning below is logged.
    QDirIterator files(QStringLiteral(":/demo_host/translations/") + language, {QStringLiteral("*.json")}, QDir::Files);
    while (files.hasNext()) {
        QFile file(files.next());
        QJsonParseError error{};
        // A file that cannot be opened yields a null document, which fails the object check below
        // just as malformed JSON does.
        const QJsonDocument doc = file.open(QIODevice::ReadOnly) ? QJsonDocument::fromJson(file.readAll(), &error) : QJsonDocument();
        if (!doc.isObject()) {
            qCWarning(lcDemoHost) << "Unreadable translation file" << file.fileName() << error.errorString();
            continue;
        }
        const QJsonObject part = doc.object();
        // A key present in two files keeps the value of the file read last.
        for (auto it = part.begin(); it != part.end(); ++it) table.insert(it.key(), it.value());
    }
    if (table.isEmpty()) qCWarning(lcDemoHost) << "No translation table for language" << language;
    return table;
}

// Replaces the first "[[name]]" placeholder by `value` taken literally, or appends it.
QString withParameter(const QString &text, const QString &value)
{
    // The non-greedy match stops at the first "]]", so in "[[a]] of [[b]]" only "[[a]]" is
    // replaced; "[[]]" is not matched because a name needs at least one character.
    static const QRegularExpression placeholder(QStringLiteral("\\[\\[.+?]]"));
    const QRegularExpressionMatch match = placeholder.match(text);
    // Without a placeholder the value is appended after a space: "Saved" with "3" becomes "Saved
    // 3".
    if (!match.hasMatch()) return text + u' ' + value;
    QString out = text;
    // Replacing by position inserts `value` unchanged, so brackets or backslashes in it are not
    // read as a pattern.
    return out.replace(match.capturedStart(), match.capturedLength(), value);
}
} // namespace

void registerTranslationMethods(DemoHostCore &core, Engine &engine)
{
    core.add("translations::systemLanguage", [&engine](const Args &) { return engine.appLanguage(); });
    core.add("translations::systemLanguages", [](const Args &) {
        QJsonArray out;
        for (const QString &code : kAppLanguages) out.append(entry(code));
        return json(out);
    });
    core.add("translations::setSystemLanguage", [&engine](const Args &a) {
        // Only codes in kAppLanguages are accepted, the ones with tables.
        if (!kAppLanguages.contains(a[0])) throw MethodError("Unknown application language " + a[0]);
        engine.setAppLanguage(a[0]);
        return QString();
    });
    core.add("translations::systemTranslations", [&engine](const Args &) {
        return QString::fromUtf8(QJsonDocument(appTable(engine.appLanguage())).toJson(QJsonDocument::Compact));
    });

    core.add("translations::configLanguage", [&engine](const Args &) { return engine.configLanguage(); });
    core.add("translations::configLanguages", [&engine](const Args &) {
        QJsonArray out;
        // Codes the configuration lists but the language table lacks are left out of the answer.
        for (const QString &code : engine.house().languages())
            if (const QJsonValue e = entry(code); e.isArray()) out.append(e);
        return json(out);
    });
    core.add("translations::setConfigLanguage", [&engine](const Args &a) {
        engine.setConfigLanguage(a[0]);
        return QString();
    });
    core.add("translations::config", [&engine](const Args &a) { return engine.configText(a[0]); });
    core.add("translations::configP", [&engine](const Args &a) { return withParameter(engine.configText(a[0]), a[1]); });

    core.add("language::info", [](const Args &a) {
        const QJsonValue e = entry(a[0]);
        if (!e.isArray()) throw MethodError("Unknown language " + a[0]);
        return json(e.toArray());
    });
}

} // namespace demo
