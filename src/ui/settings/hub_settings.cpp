/*
 * Keeps, in static members, the hub list read from the host core, a hub the user entered by
 * address, and the passwords typed in this process. Each hub operation becomes a host call whose
 * JSON answer is turned into a HubResponse. hubCall looks a hub up by id through hubs() and adds
 * its address and stored password, so init must have run before listed hubs can be reached.
 * checkAuth identifies a hub that has only an address, filling in its id and name from the answer.
 * The rest reads scan entries and status maps: signal strength, icon, security text and which
 * networks to offer.
 */
#include "hub_settings.h"

#include "ui/icons.h"
#include "utils/log.h"
#include "utils/mc.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QRegularExpression>

#include <algorithm>

namespace {
std::optional<QString> textOf(const QJsonObject &object, QLatin1String key)
{
    // A key that is absent or holds a non-string gives nullopt, never an empty string.
    const QJsonValue value = object.value(key);
    return value.isString() ? std::optional<QString>(value.toString()) : std::nullopt;
}

QString orNull(const std::optional<QString> &text) { return text.value_or(QString()); }

QString joined(const QJsonValue &list, const QString &separator)
{
    QStringList parts;
    // Numbers are printed as integers, so a wpa list [1, 2] joins to "1/2" rather than "1.0/2.0".
    for (const QJsonValue &v : list.toArray()) parts.append(v.isDouble() ? QString::number(v.toInteger()) : v.toString());
    return parts.join(separator);
}

// Sorts entries without any signal reading below every real dBm value, so they end up last.
constexpr int kMissingSignal = -200;
// Entries weaker than this many dBm are not offered, and neither are those placed at
// kMissingSignal.
constexpr int kWeakestOffered = -85;
} // namespace

// A hub without an id has no password slot, so it reads as a null string.
QString Hub::password() const { return id ? HubSettings::getHubPassword(*id) : QString(); }

void Hub::setPassword(const QString &password) const
{
    if (id) HubSettings::setHubPassword(*id, password);
}

Hub Hub::fromJson(const QJsonObject &object)
{
    Hub hub;
    hub.id = textOf(object, QLatin1String("id"));
    hub.name = textOf(object, QLatin1String("name"));
    hub.address = textOf(object, QLatin1String("address"));
    const QJsonValue port = object.value(QLatin1String("port"));
    // A port is taken only from a JSON number; a string port leaves it unset.
    if (port.isDouble()) hub.port = port.toInt();
    return hub;
}

size_t qHash(const Hub &hub, size_t seed)
{
    const auto h = [seed](const std::optional<QString> &t) { return t ? qHash(*t, seed) : seed; };
    // A missing field contributes the bare seed to the XOR.
    return h(hub.id) ^ h(hub.name) ^ h(hub.address) ^ (hub.port ? qHash(*hub.port, seed) : seed);
}

HubResponse HubResponse::fromJson(const QJsonObject &object)
{
    HubResponse r;
    // A missing or non-boolean "success" counts as false.
    r.success = object.value(QLatin1String("success")).toBool(false);
    r.message = orNull(textOf(object, QLatin1String("message")));
    r.error = orNull(textOf(object, QLatin1String("error")));
    r.result = object.value(QLatin1String("result"));
    // An absent "result" is stored as explicit null, so callers can test isNull() alone.
    if (r.result.isUndefined()) r.result = QJsonValue::Null;
    return r;
}

HubResponse HubResponse::fromAnswer(const QString &answer)
{
    const QJsonDocument doc = QJsonDocument::fromJson(answer.toUtf8());
    // Invalid text or a JSON array falls back to failure(): no success and no message.
    return doc.isObject() ? fromJson(doc.object()) : failure();
}

QString hubNetworkPart(HubNetwork network)
{
    // Only WAN maps to "Eth"; WWAN gives "Wifi". For example, activateWanDhcp on WAN calls
    // "hubs::activateEthWanDhcp".
    return network == HubNetwork::WAN ? QStringLiteral("Eth") : QStringLiteral("Wifi");
}

// ---- The list and the passwords

QCoro::Task<bool> HubSettings::init()
{
    const QString answer = co_await MC::call(QStringLiteral("hubs::list"));
    QList<Hub> list;
    // An answer that is not a JSON array reads as an empty array, and non-object items are
    // skipped.
    for (const QJsonValue &v : QJsonDocument::fromJson(answer.toUtf8()).array())
        if (v.isObject()) list.append(Hub::fromJson(v.toObject()));
    // The first read always counts as changed, because no earlier list exists yet.
    const bool changed = !s_hubList || *s_hubList != list;
    s_hubList = list;
    co_return changed;
}

QList<Hub> HubSettings::hubs()
{
    QList<Hub> out;
    // The entered hub goes first, but only once checkAuth has given it an id.
    if (s_manualHub && s_manualHub->id) out.append(*s_manualHub);
    for (const Hub &hub : s_hubList.value_or(QList<Hub>()))
        if (!out.contains(hub)) out.append(hub);
    return out;
}

std::optional<Hub> HubSettings::getHub(const QString &id)
{
    // The first match wins, so the entered hub shadows a listed hub with the same id.
    for (const Hub &hub : hubs())
        if (hub.id == id) return hub;
    return std::nullopt;
}

void HubSettings::setHubPassword(const QString &id, const QString &password) { s_hubPasswords.insert(id, password); }
QString HubSettings::getHubPassword(const QString &id) { return s_hubPasswords.value(id); }
void HubSettings::clearHubPasswords() { s_hubPasswords.clear(); }

void HubSettings::reset()
{
    s_hubList.reset();
    s_manualHub.reset();
    s_hubPasswords.clear();
}

// ---- Talking to a hub through the host

QCoro::Task<HubResponse> HubSettings::checkAuth(Hub *hub, QString password)
{
    if (!hub) {
        Log::debug(QStringLiteral("Hub is null"));
        // Returns without asking the host.
        co_return HubResponse::failure();
    }
    const QString address = orNull(hub->address);
    const QString id = orNull(hub->id);
    const QString answer = co_await MC::call(QStringLiteral("hubs::checkAuth"), address, id, password);
    HubResponse response = HubResponse::fromAnswer(answer);
    // A hub that already has an id, or any failed check, returns the host's answer unchanged.
    if (hub->id || !response.success) co_return response;
    // Entered by address: the hub tells who it is in its description.
    const QString brand = co_await MC::callCached(QStringLiteral("brand::hubWiFiName"));
    // The id must be H or R followed by three dash-separated groups of four. For example,
    // "Veltrano H-AB12-CD34-EF56" gives id "H-AB12-CD34-EF56" and, from the brand word plus id,
    // that same text as the name.
    const QRegularExpression pattern(QStringLiteral("(Veltrano|") + QRegularExpression::escape(brand) +
                                     QStringLiteral(") ([HR](-[0-9A-Z]{4}){3})"));
    const QRegularExpressionMatch match = pattern.match(response.message);
    if (!match.hasMatch()) {
        Log::warn(QStringLiteral("Hub is a different brand: ") + response.message);
        // A successful answer from an unrecognised hub is still reported as failure, and the hub
        // stays without an id.
        co_return HubResponse::failure();
    }
    // The fields are written through the caller's pointer, so the caller sees the identified hub.
    hub->id = match.captured(2);
    hub->name = match.captured(1) + u' ' + match.captured(2);
    co_return response;
}

QCoro::Task<bool> HubSettings::requiresAuth(Hub *hub)
{
    const HubResponse response = co_await checkAuth(hub, QString());
    // Asks with an empty password. Only an error text of exactly "401" means a password is needed.
    co_return response.error == QLatin1String("401");
}

QCoro::Task<bool> HubSettings::hasCorrectPassword(std::optional<Hub> hub)
{
    if (!hub) co_return false;
    const QString password = hub->password();
    // checkAuth works on this function's own copy, so any id it fills in does not reach the
    // caller.
    const HubResponse response = co_await checkAuth(&*hub, password);
    co_return response.success;
}

QCoro::Task<HubResponse> HubSettings::hubCall(QString method, QString id, QString leading)
{
    const std::optional<Hub> hub = getHub(id);
    // An id that hubs() does not know is answered with failure, without calling the host.
    if (!hub) co_return HubResponse::failure();
    const QString address = orNull(hub->address);
    const QString password = getHubPassword(id);
    QString answer;
    // A null leading value (the default) sends address, id and password. Otherwise it is sent
    // first, ahead of those three.
    if (leading.isNull()) answer = co_await MC::call(method, address, id, password);
    else answer = co_await MC::call(method, leading, address, id, password);
    co_return HubResponse::fromAnswer(answer);
}

QCoro::Task<HubResponse> HubSettings::ethWanStatus(QString id) { return hubCall(QStringLiteral("hubs::ethWanStatus"), id); }
QCoro::Task<HubResponse> HubSettings::wifiWanStatus(QString id) { return hubCall(QStringLiteral("hubs::wifiWanStatus"), id); }
QCoro::Task<HubResponse> HubSettings::wifiScan(QString id) { return hubCall(QStringLiteral("hubs::wifiScan"), id); }

QCoro::Task<QString> HubSettings::getNetmask(QJsonObject map)
{
    const QJsonValue netmask = map.value(QLatin1String("netmask"));
    // The hub may give the prefix as a number or as text; both become text like "24".
    const QString prefix = netmask.isDouble() ? QString::number(netmask.toInteger()) : netmask.toString();
    const QString ip = map.value(QLatin1String("ipaddr")).toString();
    co_return co_await MC::callCached(QStringLiteral("hubs::cidrPrefixToNetmask"), ip, prefix);
}

QCoro::Task<HubResponse> HubSettings::activateWanDhcp(QString id, HubNetwork network)
{
    return hubCall(QStringLiteral("hubs::activate") + hubNetworkPart(network) + QStringLiteral("WanDhcp"), id);
}

QCoro::Task<HubResponse> HubSettings::activateWanStaticIP(QString id, HubNetwork network, QString ip, QString netmask,
                                                          QString gateway, QString dns)
{
    // The four fields travel as one value, passed as hubCall's leading argument.
    const QString config = MC::valueOf(QJsonObject{{QStringLiteral("ipaddr"), ip},
                                                   {QStringLiteral("netmask"), netmask},
                                                   {QStringLiteral("gateway"), gateway},
                                                   {QStringLiteral("dns"), dns}});
    return hubCall(QStringLiteral("hubs::activate") + hubNetworkPart(network) + QStringLiteral("WanStaticIp"), id, config);
}

QCoro::Task<HubResponse> HubSettings::connectToWifi(QString id, QString ssid, QString password, QString encryption)
{
    const QString network = MC::valueOf(QJsonObject{{QStringLiteral("ssid"), ssid},
                                                    {QStringLiteral("password"), password},
                                                    {QStringLiteral("encryption"), encryption}});
    return hubCall(QStringLiteral("hubs::connectToWifi"), id, network);
}

QCoro::Task<HubResponse> HubSettings::disconnectFromWifi(QString id)
{
    return hubCall(QStringLiteral("hubs::disconnectFromWifi"), id);
}

// ---- Signal and security

std::optional<int> HubSettings::getSignalDBm(const QJsonObject &map)
{
    const QJsonValue signal = map.value(QLatin1String("signal"));
    // "signal" is used only when it holds a whole number.
    if (signal.isDouble() && signal.toDouble() == double(signal.toInteger())) return int(signal.toInteger());
    const QJsonValue quality = map.value(QLatin1String("quality"));
    if (quality.isDouble() && map.contains(QLatin1String("quality_max"))) {
        // Otherwise the quality is turned into dBm by subtracting 110. For example, quality 50
        // gives -60.
        const int dbm = int(quality.toInteger()) - 110;
        Log::debug(QStringLiteral("Quality ") + QString::number(quality.toInteger()) + u'/' +
                   map.value(QLatin1String("quality_max")).toVariant().toString() + QStringLiteral(" => signal ") +
                   QString::number(dbm));
        return dbm;
    }
    return std::nullopt;
}

char32_t HubSettings::getSignalIcon(const QJsonObject &map)
{
    // With no reading this counts as 0 dBm and gets the strongest icon. For example, -62 fails the
    // -60 test and stops at -65.
    const int dbm = getSignalDBm(map).value_or(0);
    if (dbm >= -60) return 0xF0928;
    if (dbm >= -65) return 0xF0925;
    if (dbm >= -70) return 0xF0922;
    if (dbm >= -75) return 0xF091F;
    if (dbm >= -80) return 0xF092F;
    return 0xF092B;
}

QString HubSettings::getSecurity(const QJsonObject &entry)
{
    const QJsonObject encryption = entry.value(QLatin1String("encryption")).toObject();
    // For example, {wpa:[2], authentication:["psk"], ciphers:["ccmp"]} gives "WPA2, PSK, CCMP".
    return (QStringLiteral("WPA") + joined(encryption.value(QLatin1String("wpa")), QStringLiteral("/")) +
            QStringLiteral(", ") + joined(encryption.value(QLatin1String("authentication")), QStringLiteral("/")) +
            QStringLiteral(", ") + joined(encryption.value(QLatin1String("ciphers")), QStringLiteral("/")))
        .toUpper();
}

QList<QJsonObject> HubSettings::offeredNetworks(const QJsonValue &scan)
{
    QList<QJsonObject> entries;
    for (const QJsonValue &v : scan.toArray())
        if (v.isObject()) entries.append(v.toObject());
    const auto signal = [](const QJsonObject &e) { return getSignalDBm(e).value_or(kMissingSignal); };
    // The stable sort keeps the scan order among entries of equal strength.
    std::stable_sort(entries.begin(), entries.end(),
                     [&signal](const QJsonObject &a, const QJsonObject &b) { return signal(a) > signal(b); });
    QList<QJsonObject> offered;
    for (const QJsonObject &e : entries) {
        const QJsonValue ssid = e.value(QLatin1String("ssid"));
        const QJsonArray auth =
            e.value(QLatin1String("encryption")).toObject().value(QLatin1String("authentication")).toArray();
        // An entry is kept only when it is at least -85 dBm, has a non-empty string ssid, and
        // lists "psk" among its authentication methods.
        if (signal(e) >= kWeakestOffered && ssid.isString() && !ssid.toString().isEmpty() &&
            auth.contains(QJsonValue(QStringLiteral("psk"))))
            offered.append(e);
    }
    return offered;
}

QString HubSettings::encryptionFor(const QJsonObject &entry)
{
    const QJsonArray wpa = entry.value(QLatin1String("encryption")).toObject().value(QLatin1String("wpa")).toArray();
    // The integer 2 must appear in the wpa list. For example, [1, 2] gives "psk2", and [1] or no
    // list gives "psk".
    return wpa.contains(QJsonValue(2)) ? QStringLiteral("psk2") : QStringLiteral("psk");
}
