// controller (one PLC's connection settings and password), controllers (all of them),
// pairing (reaching them while a configuration loads) and poller (password-change reachability).
#include "demo_host_core.h"
#include "demo_log.h"
#include "engine.h"
#include "json_text.h"
#include "modules.h"
#include "secrets.h"

#include <QRegularExpression>

namespace demo {

namespace {
QString secretName(Engine &engine, const QString &controller)
{
    // Secret names combine the loaded configuration with the controller ID; config::remove deletes
    // keychain entries with the same prefix.
    return Store::controllerSecretPrefix(engine.configId()) + controller;
}

QString hostOf(Engine &engine, const QString &id)
{
    // A saved host overrides the house's; when none is saved, the house's host is returned.
    return engine.controllerSettings(id).host.value_or(engine.controller(id).host);
}

QString portOf(Engine &engine, const QString &id)
{
    // Ports are stored as text, so the house's numeric port is converted to match.
    return engine.controllerSettings(id).port.value_or(QString::number(engine.controller(id).port));
}

// Strong enough: 8 to 15 characters (what the dialog takes), a letter and a digit, no white space.
bool isValidPassword(const QString &p)
{
    // The expressions are static and compiled once; \p{L} matches a letter of any script.
    static const QRegularExpression letter(QStringLiteral("\\p{L}")), digit(QStringLiteral("\\d")), space(QStringLiteral("\\s"));
    // For example, "abc12345" passes (8 characters, a letter and a digit), while "abc 1234" fails
    // on the space and "abcdefgh" fails for lack of a digit.
    return p.size() >= 8 && p.size() <= 15 && p.contains(letter) && p.contains(digit) && !p.contains(space);
}

bool isCurrentlySiemensCloud(Engine &engine, const QString &id)
{
    const ControllerSettings s = engine.controllerSettings(id);
    // Both the selection and the cloud type must match; a CLOUD selection without a cloud type
    // does not.
    return s.selection == QLatin1String("CLOUD") && s.cloudType == QLatin1String("SIEMENS");
}

// How the controller is reached now, in words for the status dialog.
QString routeOf(Engine &engine, const Controller &c)
{
    const ControllerSettings s = engine.controllerSettings(c.id);
    // Demo availability wins over whatever selection is saved.
    if (c.demoAvailable) return QStringLiteral("demo mode");
    if (s.selection == QLatin1String("CLOUD"))
        return s.cloudType == QLatin1String("SIEMENS") ? QStringLiteral("Siemens Cloud") : QStringLiteral("Veltrano Cloud");
    if (s.selection == QLatin1String("DIRECT")) return QStringLiteral("local network");
    // Any other selection, BOTH or none at all, is described as automatic.
    return QStringLiteral("automatic (local network first, then cloud)");
}

// The member pointer picks the field. Only a null value clears it, so the house's value applies
// again; a non-null blank value is trimmed and stored as an empty text.
void setText(Engine &engine, const QString &id, std::optional<QString> ControllerSettings::*field, const QString &value)
{
    ControllerSettings s = engine.controllerSettings(id);
    s.*field = value.isNull() ? std::nullopt : std::optional<QString>(value.trimmed());
    engine.saveControllerSettings(id, s);
}
} // namespace

void registerControllerMethods(DemoHostCore &core, Engine &engine)
{
    // What the house allows.
    core.add("controller::name", [&engine](const Args &a) { return engine.controller(a[0]).name; });
    core.add("controller::demoAvailable", [&engine](const Args &a) { return boolText(engine.controller(a[0]).demoAvailable); });
    core.add("controller::localAvailable", [&engine](const Args &a) { return boolText(engine.controller(a[0]).localAvailable); });
    core.add("controller::veltranoCloudAvailable", [&engine](const Args &a) { return boolText(engine.controller(a[0]).veltranoCloudAvailable); });
    core.add("controller::siemensCloudAvailable", [&engine](const Args &a) { return boolText(engine.controller(a[0]).siemensCloudAvailable); });

    // What the user chose; the house's values until then.
    core.add("controller::host", [&engine](const Args &a) { return hostOf(engine, a[0]); });
    core.add("controller::port", [&engine](const Args &a) { return portOf(engine, a[0]); });
    core.add("controller::hubId", [&engine](const Args &a) {
        // The hub ID follows the same rule: the saved value overrides the house's, which applies
        // when none is saved.
        return engine.controllerSettings(a[0]).hubId.value_or(engine.controller(a[0]).hubId);
    });
    core.add("controller::setHost", [&engine](const Args &a) {
        setText(engine, a[0], &ControllerSettings::host, a[1]);
        return QString();
    });
    core.add("controller::setPort", [&engine](const Args &a) {
        // A blank port skips validation and clears the saved port.
        if (!a[1].isNull() && !a[1].trimmed().isEmpty()) {
            bool ok = false;
            const int port = a[1].trimmed().toInt(&ok);
            // For example, "8080" passes, while "0", "70000" and "80a" are rejected.
            if (!ok || port < 1 || port > 65535) throw MethodError("Port " + a[1].trimmed() + " is not a number from 1 to 65535");
        }
        // A blank value is mapped to a null text so that setText clears the field; other values
        // are passed untrimmed, because setText trims them.
        setText(engine, a[0], &ControllerSettings::port, a[1].isNull() || a[1].trimmed().isEmpty() ? QString() : a[1]);
        return QString();
    });
    core.add("controller::setHubId", [&engine](const Args &a) {
        // The pattern is either empty or H or R followed by three dash-separated groups of four
        // digits or capital letters, e.g. "R-0A1B-2C3D-4E5F".
        static const QRegularExpression hubId(QStringLiteral("^([HR](-[0-9A-Z]{4}){3})?$"));
        // A null argument skips the check and clears the saved hub ID.
        if (!a[1].isNull() && !hubId.match(a[1].trimmed()).hasMatch()) throw MethodError("Hub ID " + a[1] + " is not of the form H-XXXX-XXXX-XXXX");
        setText(engine, a[0], &ControllerSettings::hubId, a[1]);
        return QString();
    });
    core.add("controller::connectionSelection", [&engine](const Args &a) {
        const QString s = engine.controllerSettings(a[0]).selection;
        // An unset selection is returned as an empty but non-null text.
        return s.isNull() ? QString(QLatin1String("")) : s;
    });
    core.add("controller::setConnectionSelection", [&engine](const Args &a) {
        static const QStringList allowed = {QStringLiteral("BOTH"), QStringLiteral("DIRECT"), QStringLiteral("CLOUD")};
        // The comparison is exact and case-sensitive, so "direct" is rejected.
        if (!allowed.contains(a[1])) throw MethodError("Unknown connection selection " + a[1]);
        ControllerSettings s = engine.controllerSettings(a[0]);
        s.selection = a[1];
        // Choosing a connection again undoes an earlier controller::skip.
        s.skipped = false; // chosen again after a skip
        engine.saveControllerSettings(a[0], s);
        return QString();
    });
    core.add("controller::setCloudType", [&engine](const Args &a) {
        if (a[1] != QLatin1String("SIEMENS") && a[1] != QLatin1String("VELTRANO")) throw MethodError("Unknown cloud type " + a[1]);
        ControllerSettings s = engine.controllerSettings(a[0]);
        s.cloudType = a[1];
        engine.saveControllerSettings(a[0], s);
        return QString();
    });
    core.add("controller::setAutomaticConnectionType", [&engine](const Args &a) {
        ControllerSettings s = engine.controllerSettings(a[0]);
        // Only the exact text "true" enables automatic selection.
        s.automatic = a[1] == QLatin1String("true");
        engine.saveControllerSettings(a[0], s);
        return QString();
    });
    core.add("controller::skip", [&engine](const Args &a) {
        ControllerSettings s = engine.controllerSettings(a[0]);
        s.skipped = true;
        engine.saveControllerSettings(a[0], s);
        return QString();
    });
    core.add("controller::enabled", [&engine](const Args &a) { return boolText(engine.isEnabled(a[0])); });
    core.add("controller::isCurrentlyIcCloud", [&engine](const Args &a) { return boolText(isCurrentlySiemensCloud(engine, a[0])); });
    core.add("controller::time", [&engine](const Args &a) {
        engine.requireController(a[0]);
        // The controller time is in milliseconds since the epoch, as controllers::connectionStatus
        // formats it.
        return QString::number(engine.controllerTime(a[0]));
    });
    core.add("controller::setTime", [&engine](const Args &a) {
        engine.requireController(a[0]);
        // Any argument beyond the ID is ignored; the time is set to the engine's current time.
        engine.setControllerTime(a[0], engine.nowMs());
        return QString();
    });

    // Passwords: through the vault, never printed.
    core.addAsync("controller::password", [&engine](const Args &a, std::function<void(QString)> reply) {
        engine.requireController(a[0]);
        // A missing secret answers an empty text.
        engine.vault().read(secretName(engine, a[0]), [reply](std::optional<QString> p) { reply(p.value_or(QString())); });
    });
    core.addAsync("controller::setPassword", [&engine](const Args &a, std::function<void(QString)> reply) {
        engine.requireController(a[0]);
        // An empty password deletes the secret instead of storing an empty one.
        const std::optional<QString> value = a[1].isEmpty() ? std::nullopt : std::optional<QString>(a[1]);
        engine.vault().write(secretName(engine, a[0]), value, [reply](bool ok) {
            reply(ok ? QString() : DemoHostCore::error(QStringLiteral("The password cannot be kept safely")));
        });
    });
    core.add("controller::isValidPassword", [](const Args &a) { return boolText(isValidPassword(a[0])); });
    core.addAsync("controller::changePassword", [&engine](const Args &a, std::function<void(QString)> reply) {
        const Controller &c = engine.controller(a[0]);
        // A change is refused for demo controllers, weak passwords, disabled controllers or an
        // engine-wide connection problem; otherwise the vault write's result is the answer.
        if (c.demoAvailable || !isValidPassword(a[1]) || !engine.isEnabled(a[0]) || engine.connectionProblem()) {
            reply(boolText(false));
            return;
        }
        engine.vault().write(secretName(engine, a[0]), a[1], [reply](bool ok) { reply(boolText(ok)); });
    });
    core.add("poller::authMode", [&engine](const Args &a) {
        // This is true only for an enabled controller while the engine reports no connection
        // problem.
        return boolText(engine.isEnabled(a[0]) && !engine.connectionProblem());
    });

    // All controllers.
    core.add("controllers::init", [&engine](const Args &) {
        engine.requireHouse();
        return QString();
    });
    core.add("controllers::list", [&engine](const Args &) {
        QStringList ids;
        for (const Controller &c : engine.house().controllers()) ids.append(c.id);
        return jsonText(ids);
    });
    core.add("controllers::reload", [&engine](const Args &a) {
        // This returns an empty text once requireController has accepted the ID.
        engine.requireController(a[0]);
        return QString();
    });
    core.add("controllers::reloadConnectionType", [&engine](const Args &) {
        engine.requireHouse();
        return QString();
    });
    core.add("controllers::showSettings", [&engine](const Args &) {
        for (const Controller &c : engine.house().controllers())
            if (!c.demoAvailable && (c.localAvailable || c.veltranoCloudAvailable)) return boolText(true);
        return boolText(false);
    });
    core.add("controllers::connectionStatus", [&engine](const Args &a) {
        // Details are added only for the exact text "true".
        const bool details = a[0] == QLatin1String("true");
        QStringList lines;
        for (const Controller &c : engine.house().controllers()) {
            const QString name = c.name.isEmpty() ? c.id : c.name;
            const ControllerSettings s = engine.controllerSettings(c.id);
            QString state;
            // Precedence: skipped first, then unreachable or an engine-wide problem, then
            // connected.
            if (s.skipped) state = QStringLiteral("not used");
            else if (!engine.isReachable(c.id) || engine.connectionProblem()) state = QStringLiteral("no connection");
            else state = QStringLiteral("connected, ") + routeOf(engine, c);
            lines.append(name + QStringLiteral(": ") + state);
            if (!details) continue;
            // Demo controllers get no address or hub lines.
            if (!c.demoAvailable) {
                lines.append(QStringLiteral("  address: ") + hostOf(engine, c.id) + u':' + portOf(engine, c.id));
                const QString hub = s.hubId.value_or(c.hubId);
                if (!hub.isEmpty()) lines.append(QStringLiteral("  hub: ") + hub);
            }
            lines.append(QStringLiteral("  controller time: ")
                         + QDateTime::fromMSecsSinceEpoch(engine.controllerTime(c.id)).toString(Qt::ISODate));
        }
        // For example, "Boiler: connected, local network" followed by its indented detail lines,
        // one controller after another.
        return lines.join(u'\n');
    });
    core.add("controllers::initializedUrls", [&engine](const Args &) {
        QList<std::pair<QString, QString>> urls;
        for (const Controller &c : engine.house().controllers()) {
            // Disabled controllers are left out entirely.
            if (!engine.isEnabled(c.id)) continue;
            QString url = c.webUrl;
            if (url.isEmpty() && c.localAvailable && !c.demoAvailable)
                url = QStringLiteral("http://%1:%2/").arg(hostOf(engine, c.id), portOf(engine, c.id));
            if (!url.isEmpty()) urls.append({c.name.isEmpty() ? c.id : c.name, url});
        }
        return orderedJsonObject(urls);
    });

    // Pairing while a configuration loads.
    core.add("pairing::fetchController", [&engine](const Args &a) {
        const Controller &c = engine.controller(a[0]);
        // An unreachable controller is reported as a text answer rather than an error; "OK" means
        // reachable.
        if (!engine.isReachable(a[0])) {
            qCInfo(lcDemoHost).noquote() << "Controller" << a[0] << "does not answer";
            return QStringLiteral("Controller %1 does not answer").arg(c.name.isEmpty() ? c.id : c.name);
        }
        return QStringLiteral("OK");
    });
    core.add("pairing::fetchAllControllers", [&engine](const Args &) {
        bool any = false;
        for (const Controller &c : engine.house().controllers()) {
            // Skipped controllers are ignored; a single unreachable one makes the answer false,
            // and so does a house whose controllers are all skipped or absent.
            if (engine.controllerSettings(c.id).skipped) continue;
            if (!engine.isReachable(c.id)) return boolText(false);
            any = true;
        }
        return boolText(any);
    });
    core.add("pairing::reactivate", [&engine](const Args &) {
        engine.requireHouse();
        const QString status = engine.options().reactivateStatus;
        // Without a configured status, pairing reports "PAIRED".
        return status.isEmpty() ? QStringLiteral("PAIRED") : status;
    });
}

} // namespace demo
