/*
 * Parses the host's library list into Library records. It also loads a licence table once into
 * static state, which the name and text lookups and the library dialog read.
 */
#include "about_settings.h"

#include "ui/popups.h"
#include "utils/errors.h"
#include "utils/log.h"
#include "utils/mc.h"

#include <QJsonArray>
#include <QJsonDocument>

std::optional<Library> Library::fromJson(const QJsonObject &object)
{
    const QJsonValue name = object.value(QLatin1String("name"));
    if (!name.isString()) return std::nullopt;
    return Library{name.toString(), object.value(QLatin1String("copyright")).toString(),
                   object.value(QLatin1String("license")).toString()};
}

QList<Library> Library::listFromJson(const QString &json)
{
    QList<Library> out;
    // A null string gives an empty list, but an empty non-null string fails to parse and throws.
    if (json.isNull()) return out;
    const QJsonDocument doc = QJsonDocument::fromJson(json.toUtf8());
    if (!doc.isArray()) throw VeltranoError(QStringLiteral("libraries::app is not a JSON array"));
    for (const QJsonValue &v : doc.array()) {
        // Non-object entries become empty objects and are dropped like nameless ones.
        if (auto library = fromJson(v.toObject())) out.append(*library);
        else Log::warn(QStringLiteral("A library without a name is left out"));
    }
    return out;
}

QCoro::Task<void> AboutSettings::init()
{
    // A loaded table is kept until reset(). A throw below leaves s_licenses unset, so the next
    // call fetches again.
    if (s_licenses) co_return;
    const QString answer = co_await MC::callCached(QStringLiteral("libraries::licenses"));
    const QJsonDocument doc = QJsonDocument::fromJson(answer.toUtf8());
    if (!doc.isObject()) throw VeltranoError(QStringLiteral("libraries::licenses is not a JSON object"));
    QHash<QString, std::pair<QString, QString>> licenses;
    const QJsonObject object = doc.object();
    for (auto it = object.begin(); it != object.end(); ++it) {
        const QJsonArray pair = it.value().toArray();
        // Each value should be a [name, text] array; any other value, or missing items, give empty
        // strings.
        licenses.insert(it.key(), {pair.at(0).toString(), pair.at(1).toString()});
    }
    s_licenses = std::move(licenses);
}

QString AboutSettings::licenseName(const QString &id)
{
    // Returns null before init; an unknown id gives an empty string.
    return s_licenses ? s_licenses->value(id).first : QString();
}

QString AboutSettings::licenseText(const QString &id)
{
    return s_licenses ? s_licenses->value(id).second : QString();
}

QCoro::Task<void> AboutSettings::showLibraryDialog(QQuickItem *context, Library library)
{
    const QString text = library.copyright + QStringLiteral("\n\n") + licenseText(library.license);
    QVariantMap properties{{QStringLiteral("title"), library.name}, {QStringLiteral("text"), text}};
    (void)co_await Popups::exec(PopupContext(context), kDialog, std::unique_ptr<QObject>(), properties);
}
