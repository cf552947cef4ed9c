/*
 * Reads brand edition settings from a JSON resource and caches them per brand. read() starts from
 * empty settings with one empty host slot per family, applies the "default" section, then the
 * brand's own section over it, collecting type problems instead of failing. current() reads the
 * file for the brand AppBrand reports and reads it again when that brand changes; the static
 * helpers all go through current(), and portalBaseUrl also honours a test override.
 */
#include "edition_settings.h"

#include "model/app_brand.h"
#include "utils/log.h"

#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>

#include <optional>

namespace {
// The brand the cached edition was read for; another brand makes the cache stale.
struct Cached {
    QString brand;
    Edition edition;
};
std::optional<Cached> s_cached;
// When set, it replaces the portal base of whatever edition is current.
std::optional<QString> s_portalBaseOverride;

// Takes the settings an object names; `problems` collects what is of the wrong type.
void apply(const QJsonObject &section, const QString &where, Edition &e, QStringList &problems)
{
    auto textOf = [&](const char *key, QString &into) {
        const QJsonValue v = section.value(QLatin1String(key));
        // A missing key keeps the value from the default section, or the empty string.
        if (v.isUndefined()) return;
        if (v.isString())
            into = v.toString();
        else
            problems.append(where + u'.' + QLatin1String(key) + QStringLiteral(" is not a text"));
    };
    textOf("portalBaseUrl", e.portalBaseUrl);
    textOf("portalLoginUrl", e.portalLoginUrl);
    textOf("makerCloudDomain", e.makerCloudDomain);
    textOf("siemensCloudDomain", e.siemensCloudDomain);

    const QJsonValue hosts = section.value(QLatin1String("identityHosts"));
    if (hosts.isUndefined()) return;
    if (!hosts.isObject()) {
        problems.append(where + QStringLiteral(".identityHosts is not an object"));
        return;
    }
    // Hosts are matched to families by position in kFamilies; keys naming no family are ignored.
    for (int i = 0; i < EditionSettings::kFamilies.size(); ++i) {
        const QJsonValue host = hosts.toObject().value(EditionSettings::kFamilies[i]);
        if (host.isUndefined()) continue;
        if (host.isString())
            e.identityHosts[i] = host.toString();
        else
            problems.append(where + QStringLiteral(".identityHosts.") + EditionSettings::kFamilies[i] +
                            QStringLiteral(" is not a text"));
    }
}
} // namespace

Edition EditionSettings::read(const QByteArray &json, const QString &brand, QStringList *problems)
{
    QStringList found;
    Edition e;
    // One empty slot per family lets apply() assign by index and fixes the list length whatever
    // the file holds.
    for (int i = 0; i < kFamilies.size(); ++i) e.identityHosts.append(QString());

    QJsonParseError error{};
    const QJsonDocument doc = QJsonDocument::fromJson(json, &error);
    // Both a parse error and a top-level array land here and leave the settings empty.
    if (!doc.isObject()) {
        found.append(QStringLiteral("the settings are not a JSON object"));
    } else {
        const QJsonObject root = doc.object();
        // A missing default section is reported, whereas a missing editions section or brand entry
        // is not.
        const QJsonValue defaults = root.value(QLatin1String("default"));
        if (defaults.isObject())
            apply(defaults.toObject(), QStringLiteral("default"), e, found);
        else
            found.append(QStringLiteral("default is not an object"));
        const QJsonValue editions = root.value(QLatin1String("editions"));
        if (editions.isObject()) {
            const QJsonValue own = editions.toObject().value(brand);
            if (own.isObject())
                apply(own.toObject(), brand, e, found);
            else if (!own.isUndefined())
                found.append(brand + QStringLiteral(" is not an object"));
        } else if (!editions.isUndefined()) {
            found.append(QStringLiteral("editions is not an object"));
        }
    }
    // Problems are only handed back here; current() is what logs them.
    if (problems) *problems = found;
    return e;
}

const Edition &EditionSettings::current()
{
    const QString brand = AppBrand::customer();
    // A hit needs the same brand; switching brand reparses the resource.
    if (s_cached && s_cached->brand == brand) return s_cached->edition;
    QFile file(kFile);
    QByteArray json;
    // An unreadable file leaves json empty, which read() reports as not a JSON object.
    if (file.open(QIODevice::ReadOnly)) json = file.readAll();
    QStringList problems;
    s_cached = Cached{brand, read(json, brand, &problems)};
    for (const QString &problem : problems) Log::warn(QStringLiteral("Edition settings: ") + problem);
    return s_cached->edition;
}

QString EditionSettings::portalBaseUrl() { return s_portalBaseOverride.value_or(current().portalBaseUrl); }

void EditionSettings::setPortalBaseForTest(std::optional<QString> base) { s_portalBaseOverride = std::move(base); }

QString EditionSettings::portalPage(const QString &path)
{
    QString base = portalBaseUrl();
    // "https://portal/" + "/RegistrationPage" must not give a double slash.
    while (base.endsWith(u'/') && path.startsWith(u'/')) base.chop(1);
    return base + path;
}

QString EditionSettings::defaultIdentityHost()
{
    const QStringList hosts = identityHosts();
    // Settings from read() always hold one entry per family, so this is the default family's host,
    // possibly empty.
    return hosts.isEmpty() ? QString() : hosts.first();
}

QString EditionSettings::identityLinkPrefix(const QString &host)
{
    return QStringLiteral("https://") + host + QStringLiteral("/id/");
}

bool EditionSettings::isMakerCloud(const QString &address)
{
    const QString domain = current().makerCloudDomain;
    // An empty domain never matches; otherwise a case-sensitive substring test anywhere in the
    // address.
    return !domain.isEmpty() && address.contains(domain);
}

bool EditionSettings::isSiemensCloud(const QString &address)
{
    const QString domain = current().siemensCloudDomain;
    return !domain.isEmpty() && address.contains(domain);
}

// The portal override is kept; only the cached settings are forgotten.
void EditionSettings::resetForTest() { s_cached.reset(); }
