// The settings' own namespaces: user roles of the configuration ("config::roles" and its
// log-in), the libraries and licences of the about pages, and whether the house has a hub.
#include "demo_host_core.h"
#include "demo_log.h"
#include "engine.h"
#include "json_text.h"
#include "libraries.h"
#include "modules.h"
#include "password_hash.h"

#include <QJsonArray>
#include <QJsonObject>

#include <memory>

namespace demo {

namespace {
struct Role {
    QString id;
    QString name;
    QByteArray salt;
    QByteArray hash; // PBKDF2-SHA256 of the password; empty: no password
};

// The house's roles: {"id", "name", "salt", "hash"}; a role without hash needs no password.
// Names are configuration texts, answered in the configuration language.
QList<Role> rolesOf(Engine &engine)
{
    QList<Role> out;
    for (const QJsonValue &v : engine.house().document().value(QLatin1String("roles")).toArray()) {
        const QJsonObject o = v.toObject();
        Role r{o.value(QLatin1String("id")).toString(), o.value(QLatin1String("name")).toString(),
               o.value(QLatin1String("salt")).toString().toUtf8(),
               QByteArray::fromHex(o.value(QLatin1String("hash")).toString().toLatin1())};
        if (!r.id.isEmpty()) out.append(r);
    }
    return out;
}

Role roleOf(Engine &engine, const QString &id)
{
    for (const Role &r : rolesOf(engine))
        if (r.id == id) return r;
    throw MethodError("Unknown role " + id);
}

bool passwordFits(const Role &role, const QString &password)
{
    if (role.hash.isEmpty()) return password.isEmpty();
    if (password.isEmpty()) return false;
    return passwordMatches(password, role.salt, role.hash);
}

// Who is logged in, per configuration: a session of the controller, kept while the host core runs.
using Sessions = QHash<QString, QSet<QString>>;
} // namespace

void registerSettingsMethods(DemoHostCore &core, Engine &engine)
{
    auto sessions = std::make_shared<Sessions>();

    core.add("config::roles", [&engine, sessions](const Args &) {
        const QSet<QString> in = sessions->value(engine.configId());
        QJsonArray out;
        for (const Role &r : rolesOf(engine)) out.append(QJsonArray{r.id, engine.configText(r.name), in.contains(r.id), !r.hash.isEmpty()});
        return jsonText(out);
    });
    core.add("config::roleLogin", [&engine, sessions](const Args &a) {
        const Role role = roleOf(engine, a[0]);
        const bool ok = passwordFits(role, a[1].isNull() ? QString() : a[1]);
        // The name only: a password never reaches a log line.
        qCInfo(lcDemoHost).noquote() << "Role" << role.id << (ok ? "logged in" : "refused");
        if (ok) (*sessions)[engine.configId()].insert(role.id);
        return boolText(ok);
    });
    core.add("config::roleLogout", [&engine, sessions](const Args &a) {
        const Role role = roleOf(engine, a[0]);
        (*sessions)[engine.configId()].remove(role.id);
        return QString();
    });
    core.add("config::reloadAuthorization", [&engine](const Args &) {
        engine.requireHouse();
        return QString();
    });

    core.add("hubs::configHasHub", [&engine](const Args &) {
        for (const Controller &c : engine.house().controllers())
            if (c.veltranoCloudAvailable && !c.hubId.isEmpty()) return boolText(true);
        return boolText(false);
    });

    core.add("libraries::app", [](const Args &) {
        QJsonArray out;
        for (const LibraryEntry &l : libraries())
            out.append(QJsonObject{{QStringLiteral("name"), l.name}, {QStringLiteral("copyright"), l.copyright},
                                   {QStringLiteral("license"), l.license}});
        return jsonText(out);
    });
    core.add("libraries::licenses", [](const Args &) {
        QJsonObject out;
        const auto &all = licences();
        for (auto it = all.begin(); it != all.end(); ++it) out.insert(it.key(), QJsonArray{it->first, it->second});
        return QString::fromUtf8(QJsonDocument(out).toJson(QJsonDocument::Compact));
    });
}

} // namespace demo
