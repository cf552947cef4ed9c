// config (the stored configurations, loading, set-up flags, EULA, location) and prv (the brand portal).
#include "catalogue.h"
#include "demo_host_core.h"
#include "demo_log.h"
#include "engine.h"
#include "json_text.h"
#include "modules.h"
#include "secrets.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QPasswordDigestor>
#include <QRandomGenerator>
#include <QTimer>

#include <memory>

namespace demo {

namespace {
// The setting is cleared by config::remove when it names the removed configuration.
const QString kLastConfig = QStringLiteral("lastConfigId");
const QString kPortalUser = QStringLiteral("portal.user");
// The name of the vault entry that holds the portal password of the logged-in user.
const QString kPortalSecret = QStringLiteral("portal/password");
// These are the PBKDF2 iterations: stored hashes are derived with this count, so changing it makes
// checkAccount reject every existing account.
constexpr int kHashRounds = 20000;

QByteArray passwordHash(const QString &password, const QByteArray &salt)
{
    // This derives a 32-byte key with PBKDF2-HMAC-SHA256 from the UTF-8 password and the account's
    // salt.
    return QPasswordDigestor::deriveKeyPbkdf2(QCryptographicHash::Sha256, password.toUtf8(), salt, kHashRounds, 32);
}

bool sameBytes(const QByteArray &a, const QByteArray &b)
{
    if (a.size() != b.size()) return false;
    unsigned char diff = 0;
    // The XORs of all byte pairs are ORed together, so the loop always runs the full length; diff
    // stays 0 only if every pair is equal.
    for (qsizetype i = 0; i < a.size(); ++i) diff |= static_cast<unsigned char>(a[i] ^ b[i]);
    return diff == 0;
}

// What the configuration updates of this process have done.
struct Updates {
    // downloaded holds the configurations whose update was fetched by config::downloadUpdate but
    // not yet applied; applied holds the ones counted as up to date until the process ends.
    QSet<QString> downloaded;
    QSet<QString> applied;
};

bool checkAccount(Store &store, const QString &user, const QString &password)
{
    const auto account = store.account(user);
    // An unknown user or an empty password is refused before any hashing.
    return account && !password.isEmpty() && sameBytes(passwordHash(password, account->salt), account->hash);
}

// The account named by the options, its password from the environment only.
void ensurePortalAccount(Engine &engine, bool &done)
{
    // The flag is owned by the caller (prv::login's shared accountChecked), so the environment is
    // consulted only on the first login call.
    if (done) return; // once per engine: the hash is slow on purpose
    done = true;
    const QString user = engine.options().portalUser;
    const QString password = qEnvironmentVariable("VELTRANO_PORTAL_PASSWORD");
    // The account is set up only when both the user option and the environment password are
    // present.
    if (user.isEmpty() || password.isEmpty()) return;
    // When the stored account already matches this password it is kept; otherwise a fresh salt and
    // hash are saved for the user.
    if (checkAccount(engine.store(), user, password)) return;
    QByteArray salt(16, Qt::Uninitialized);
    // This fills four 32-bit words, exactly the 16 salt bytes.
    QRandomGenerator::system()->generate(reinterpret_cast<quint32 *>(salt.data()), reinterpret_cast<quint32 *>(salt.data()) + 4);
    engine.store().saveAccount({user, salt, passwordHash(password, salt)});
    qCInfo(lcDemoHost) << "Brand portal account set up";
}

void loggedIn(Engine &engine, const QString &user)
{
    // Storing the user is what prv::isLoggedIn and prv::user read back.
    engine.store().setSetting(kPortalUser, user);
    // The account's configurations join the list, as the portal would list them.
    Catalogue &catalogue = engine.catalogue();
    // Portal IDs missing from the catalogue are skipped, since there is no label for them.
    for (const QString &id : catalogue.portalConfigurations())
        if (const CatalogueEntry *e = catalogue.find(id)) engine.store().addConfiguration(id, e->label);
}
} // namespace

void registerConfigMethods(DemoHostCore &core, Engine &engine)
{
    // The state is shared between several lambdas that the core keeps after this function returns,
    // hence the shared_ptr.
    auto updates = std::make_shared<Updates>();

    core.add("config::list", [&engine](const Args &) { return orderedJsonObject(engine.store().configurations()); });
    core.add("config::label", [&engine](const Args &a) {
        // The stored label takes precedence, then the catalogue's label; an ID known to neither
        // gives a null text.
        if (engine.store().hasConfiguration(a[0])) return engine.store().label(a[0]);
        const CatalogueEntry *e = engine.catalogue().find(a[0]);
        return e ? e->label : QString();
    });
    core.add("config::setLabel", [&engine](const Args &a) {
        if (!engine.store().hasConfiguration(a[0])) throw MethodError("Unknown configuration " + a[0]);
        // A null second argument clears the label.
        engine.store().setLabel(a[0], a[1].isNull() ? QString() : a[1]);
        return QString();
    });
    core.add("config::remove", [&engine](const Args &a) {
        // The configuration is unloaded first when it is the one loaded now.
        if (engine.configId() == a[0]) engine.unloadConfiguration();
        if (engine.store().setting(kLastConfig) == a[0]) engine.store().setSetting(kLastConfig, std::nullopt);
        // Sealed passwords go with the configuration's rows; keychain entries are removed one by one.
        if (engine.vault().usesKeychain())
            for (const QString &c : engine.store().controllerIds(a[0]))
                engine.vault().write(Store::controllerSecretPrefix(a[0]) + c, std::nullopt, [](bool) {});
        engine.store().removeConfiguration(a[0]);
        return QString();
    });
    core.add("config::lastConfigId", [&engine](const Args &) { return engine.store().setting(kLastConfig).value_or(QString()); });
    core.add("config::setLastConfigId", [&engine](const Args &a) {
        // Both a null and an empty ID clear the setting.
        engine.store().setSetting(kLastConfig, a[0].isNull() || a[0].isEmpty() ? std::nullopt : std::optional<QString>(a[0]));
        return QString();
    });
    core.add("config::initialized", [&engine](const Args &a) { return boolText(engine.store().flag(a[0], QStringLiteral("initialized"))); });
    core.add("config::setInitialized", [&engine](const Args &a) {
        if (a[0].isEmpty()) throw MethodError(QStringLiteral("config::setInitialized needs a configuration ID"));
        // Only the exact text "true" sets the flag; any other value clears it.
        engine.store().setFlag(a[0], QStringLiteral("initialized"), a[1] == QLatin1String("true"));
        return QString();
    });

    // Loading: a stored copy is one this device loaded before; the "cloud" is the catalogue.
    core.add("config::loadCached", [&engine](const Args &a) {
        // A stored copy counts only when the catalogue still has the ID; otherwise the answer is
        // false without any attempt to load.
        if (!engine.store().hasConfiguration(a[0]) || !engine.catalogue().find(a[0])) return boolText(false);
        try {
            engine.loadConfiguration(a[0]);
        } catch (const MethodError &) {
            return boolText(false); // the launcher goes on to the cloud, which says why
        }
        return boolText(true);
    });
    // The "cloud" takes a visible moment, on a timer: the host thread keeps answering meanwhile.
    core.addAsync("config::loadFromCloud", [&engine, updates](const Args &a, std::function<void(QString)> reply) {
        // A negative delay is clamped to 0; with &engine as context, the pending reply is dropped
        // if the engine is destroyed first.
        QTimer::singleShot(std::max(0, engine.options().cloudLoadMs), &engine, [&engine, updates, id = a[0], reply = std::move(reply)] {
            const CatalogueEntry *entry = engine.catalogue().find(id);
            if (!entry) return reply(QStringLiteral("Configuration %1 not found").arg(id));
            // A catalogue entry with an error text replies with that text verbatim, before any
            // load is tried.
            if (!entry->error.isEmpty()) return reply(entry->error);
            try {
                engine.loadConfiguration(id);
            } catch (const MethodError &e) {
                return reply(QStringLiteral("Configuration %1 cannot be loaded: %2").arg(id, e.text()));
            }
            try {
                // The configuration joins the store only after it loaded successfully.
                engine.store().addConfiguration(id, entry->label);
            } catch (const MethodError &e) {
                return reply(DemoHostCore::error(e.text()));
            }
            // A cloud load counts as up to date, so hasUpdate() is false for this ID for the rest
            // of the process.
            updates->applied.insert(id); // fresh from the cloud: up to date
            reply(boolText(true));
        });
    });
    core.add("config::clearGC", [&engine](const Args &) {
        engine.unloadConfiguration();
        return QString();
    });
    core.add("config::controllers", [&engine](const Args &) {
        QStringList ids;
        // This gives the same list as controllers::list: the controller IDs in the house's order,
        // as JSON text.
        for (const Controller &c : engine.house().controllers()) ids.append(c.id);
        return jsonText(ids);
    });
    core.add("config::startWeather", [&engine](const Args &) {
        engine.requireHouse();
        return QString();
    });

    // Updates of a configuration: the catalogue marks the ones that have one.
    auto hasUpdate = [&engine, updates] {
        const CatalogueEntry *e = engine.catalogue().find(engine.configId());
        // For example, an entry with updateAvailable true reports an update until it is applied
        // once, whether by config::update, by applyStoredUpdate or by a cloud load.
        return e && e->updateAvailable && !updates->applied.contains(engine.configId());
    };
    auto applyUpdate = [&engine, updates] {
        const QString id = engine.configId();
        // The update is a reload of the configuration from the catalogue.
        engine.loadConfiguration(id);
        updates->applied.insert(id);
        // Clearing downloaded makes a later applyStoredUpdate answer false.
        updates->downloaded.remove(id);
        qCInfo(lcDemoHost).noquote() << "Configuration" << id << "updated";
    };
    core.add("config::update", [&engine, hasUpdate, applyUpdate](const Args &) {
        engine.requireHouse();
        if (!hasUpdate()) return boolText(false);
        applyUpdate();
        return boolText(true);
    });
    core.add("config::downloadUpdate", [&engine, hasUpdate, updates](const Args &) {
        engine.requireHouse();
        if (!hasUpdate()) return boolText(false);
        // A download only records the ID; the reload happens in config::applyStoredUpdate.
        updates->downloaded.insert(engine.configId());
        return boolText(true);
    });
    core.add("config::applyStoredUpdate", [&engine, updates, applyUpdate](const Args &) {
        engine.requireHouse();
        if (!updates->downloaded.contains(engine.configId())) return boolText(false);
        applyUpdate();
        return boolText(true);
    });

    // The licence agreement.
    core.add("config::hasEula", [&engine](const Args &) {
        // Without a loaded house the answer is false instead of reaching house().
        if (!engine.hasHouse()) return boolText(false); // the launcher's about page
        return boolText(!engine.house().eula().value(QLatin1String("resource")).toString().isEmpty());
    });
    core.add("config::needsEulaAccepted", [&engine](const Args &) {
        const bool has = !engine.house().eula().value(QLatin1String("resource")).toString().isEmpty();
        // Acceptance is needed only when the house names a EULA resource and the eula_accepted
        // flag for this configuration is not set.
        return boolText(has && !engine.store().flag(engine.configId(), QStringLiteral("eula_accepted")));
    });
    core.add("config::eulaDescription", [&engine](const Args &) -> QString {
        const QJsonValue v = engine.house().eula().value(QLatin1String("description"));
        return v.isString() ? v.toString() : QString();
    });
    core.add("config::eulaResource", [&engine](const Args &) -> QString {
        const QJsonValue v = engine.house().eula().value(QLatin1String("resource"));
        return v.isString() ? v.toString() : QString();
    });
    core.add("config::setEulaAccepted", [&engine](const Args &) {
        engine.requireHouse();
        engine.store().setFlag(engine.configId(), QStringLiteral("eula_accepted"), true);
        return QString();
    });

    core.add("config::location", [&engine](const Args &) {
        // This returns an empty but non-null text, both without a house and without a stored
        // location.
        if (!engine.hasHouse()) return QString(QLatin1String(""));
        return engine.store().value(engine.configId(), QStringLiteral("location")).value_or(QString(QLatin1String("")));
    });
    core.add("config::setLocation", [&engine](const Args &a) {
        engine.requireHouse();
        // A null argument is stored as an empty text; other values are trimmed.
        engine.store().setValue(engine.configId(), QStringLiteral("location"), a[0].isNull() ? QString(QLatin1String("")) : a[0].trimmed());
        return QString();
    });
    core.add("config::additionalSettings", [&engine](const Args &) -> QString {
        if (!engine.hasHouse()) return QString(); // the launcher's about page
        const QJsonValue v = engine.house().document().value(QLatin1String("additionalSettings"));
        // Anything other than an array gives a null text.
        return v.isArray() ? jsonText(v.toArray()) : QString();
    });

    // The brand portal: accounts in the store (salted hashes), the session's password in the vault.
    core.add("prv::isLoggedIn", [&engine](const Args &) { return boolText(engine.store().setting(kPortalUser).has_value()); });
    core.add("prv::user", [&engine](const Args &) { return engine.store().setting(kPortalUser).value_or(QString()); });
    auto accountChecked = std::make_shared<bool>(false);
    core.addAsync("prv::login", [&engine, accountChecked](const Args &a, std::function<void(QString)> reply) {
        ensurePortalAccount(engine, *accountChecked);
        // Two forms: with a user name this is an explicit login; without one it retries with the
        // user and password kept from the last login.
        if (a.size() >= 2 && !a[0].isEmpty()) {
            const QString user = a[0].trimmed();
            const QString password = a[1];
            if (!checkAccount(engine.store(), user, password)) {
                qCInfo(lcDemoHost) << "Portal login refused";
                reply(boolText(false));
                return;
            }
            // The login succeeds even when the vault cannot keep the password; only the next
            // automatic login is lost.
            engine.vault().write(kPortalSecret, password, [&engine, user, reply](bool ok) {
                if (!ok) qCWarning(lcDemoHost) << "The portal password cannot be kept; the next start asks again";
                try {
                    loggedIn(engine, user);
                } catch (const MethodError &e) {
                    reply(DemoHostCore::error(e.text()));
                    return;
                }
                reply(boolText(true));
            });
            return;
        }
        // Again with what was kept at the last login.
        const std::optional<QString> user = engine.store().setting(kPortalUser);
        if (!user) {
            reply(boolText(false));
            return;
        }
        engine.vault().read(kPortalSecret, [&engine, user = *user, reply](std::optional<QString> password) {
            // A missing password in the vault and a password that no longer matches the account
            // both answer false.
            const bool ok = password && checkAccount(engine.store(), user, *password);
            try {
                if (ok) loggedIn(engine, user);
            } catch (const MethodError &e) {
                reply(DemoHostCore::error(e.text()));
                return;
            }
            reply(boolText(ok));
        });
    });
    core.addAsync("prv::logout", [&engine](const Args &, std::function<void(QString)> reply) {
        engine.store().setSetting(kPortalUser, std::nullopt);
        // The reply comes only after the vault write finishes, whatever its result.
        engine.vault().write(kPortalSecret, std::nullopt, [reply](bool) { reply(QString()); });
    });
}

} // namespace demo
