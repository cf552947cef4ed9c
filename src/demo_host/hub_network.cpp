/*
 * Simulates a set of hubs and the Wi-Fi networks around them, answering each hub operation as a
 * HubAnswer. The first public call runs load, which builds m_networks and m_hubs from the bundled
 * JSON and then lays any state kept in the Store for a hub over its demo values. Every hub
 * operation first passes through authorised, which finds the hub by address or id and checks its
 * password. Operations that change a hub edit a copy, write it with save, and only then put the
 * copy back into m_hubs. DHCP addresses are not stored: they are worked out from a hub's address
 * or its list position whenever needed.
 */
#include "hub_network.h"

#include "demo_log.h"
#include "house.h"
#include "ipv4.h"
#include "password_hash.h"
#include "store.h"

#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>

#include <algorithm>
#include <utility>

namespace demo {

namespace {
const QString kData = QStringLiteral(":/demo_host/hubs.json");
// The top of the quality scale; a quality q corresponds to a signal of q - 110 dBm, so 70 stands
// for -40 dBm.
constexpr int kQualityMax = 70;

// Returns an empty object both for text that is not valid JSON and for valid JSON that is not an
// object, so callers can test isEmpty alone; "{}" is refused the same way.
QJsonObject objectOf(const QString &json)
{
    QJsonParseError error{};
    const QJsonDocument doc = QJsonDocument::fromJson(json.toUtf8(), &error);
    return error.error == QJsonParseError::NoError ? doc.object() : QJsonObject();
}

QString text(const QJsonObject &o, const char *key) { return o.value(QLatin1String(key)).toString(); }

QByteArray saltOf(const QJsonObject &password) { return text(password, "salt").toUtf8(); }
// The hash is kept as hex text in JSON and as raw bytes in memory; save writes it back with toHex,
// so the two ends match. A missing "hash" yields an empty array, which the rest of the code reads
// as no password.
QByteArray hashOf(const QJsonObject &password) { return QByteArray::fromHex(text(password, "hash").toLatin1()); }

// Entries that are not strings come out as empty strings, so the list keeps the array's length.
QStringList texts(const QJsonValue &v)
{
    QStringList out;
    for (const QJsonValue &e : v.toArray()) out.append(e.toString());
    return out;
}
} // namespace

QString HubAnswer::toJson() const
{
    // A null QString becomes JSON null, while an empty but non-null one stays "", so
    // done(QString()) sends "message": null.
    const auto orNull = [](const QString &t) { return t.isNull() ? QJsonValue(QJsonValue::Null) : QJsonValue(t); };
    const QJsonObject o{{QStringLiteral("success"), success},
                        {QStringLiteral("message"), orNull(message)},
                        {QStringLiteral("error"), orNull(error)},
                        {QStringLiteral("result"), result}};
    return QString::fromUtf8(QJsonDocument(o).toJson(QJsonDocument::Compact));
}

HubAnswer HubAnswer::done(const QString &message, const QJsonValue &result) { return {true, message, QString(), result}; }

HubAnswer HubAnswer::failed(const QString &error, const QString &message)
{
    // With no separate message the error text is used for both fields; authorised passes "401" as
    // error and "Unauthorized" as message.
    return {false, message.isNull() ? error : message, error, QJsonValue::Null};
}

HubNetwork::HubNetwork(Store &store) : m_store(store) {}

// Length is counted in UTF-16 units, but any unit outside printable ASCII fails, so only ASCII
// gets through. For example, "abcd1234" passes, "abcdefgh" fails for want of a digit, and a
// 7-character "abc1234" fails on length; a space is allowed.
bool HubNetwork::isValidPassword(const QString &p)
{
    if (p.size() < 8 || p.size() > 63) return false;
    bool letter = false, digit = false;
    for (QChar c : p) {
        if (c.unicode() < 0x20 || c.unicode() > 0x7E) return false;
        letter = letter || (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z');
        digit = digit || (c >= u'0' && c <= u'9');
    }
    return letter && digit;
}

void HubNetwork::load()
{
    // The flag is set before the file is opened, so a missing or unreadable resource is reported
    // once and the lists stay empty, not retried.
    if (m_loaded) return;
    m_loaded = true;
    QFile file(kData);
    if (!file.open(QIODevice::ReadOnly)) {
        qCWarning(lcDemoHost) << "The demo hub network cannot be read:" << kData;
        return;
    }
    // Unparsable JSON gives an empty object here, which leaves both lists empty without a warning.
    const QJsonObject doc = QJsonDocument::fromJson(file.readAll()).object();
    for (const QJsonValue &v : doc.value(QLatin1String("networks")).toArray()) {
        const QJsonObject o = v.toObject();
        Network n;
        n.ssid = text(o, "ssid");
        n.hidden = o.value(QLatin1String("hidden")).toBool();
        n.byQuality = o.contains(QLatin1String("quality"));
        // Networks given by quality are stored in dBm as well: quality 40 becomes -70, and
        // wifiScan adds the 110 back to report 40.
        n.signal = n.byQuality ? o.value(QLatin1String("quality")).toInt() - 110 : o.value(QLatin1String("signal")).toInt();
        n.channel = o.value(QLatin1String("channel")).toInt();
        const QJsonObject enc = o.value(QLatin1String("encryption")).toObject();
        n.wpa = enc.value(QLatin1String("wpa")).toArray();
        n.authentication = enc.value(QLatin1String("authentication")).toArray();
        n.ciphers = enc.value(QLatin1String("ciphers")).toArray();
        const QStringList subnet = text(o, "subnet").split(u'/');
        n.subnet = ipv4::parse(subnet.value(0)).value_or(0);
        n.prefix = subnet.value(1).toInt();
        n.salt = saltOf(o.value(QLatin1String("password")).toObject());
        n.hash = hashOf(o.value(QLatin1String("password")).toObject());
        m_networks.append(n);
    }
    for (const QJsonValue &v : doc.value(QLatin1String("hubs")).toArray()) {
        const QJsonObject o = v.toObject();
        Hub h;
        h.id = text(o, "id");
        h.name = text(o, "name");
        h.address = text(o, "address");
        h.firmware = text(o, "firmware");
        h.port = o.value(QLatin1String("port")).toInt(80);
        // The position in m_hubs, counting unlisted hubs too, so leases from wifiLease follow the
        // order of the file.
        h.index = int(m_hubs.size());
        h.listed = o.value(QLatin1String("listed")).toBool();
        h.reportsQuality = text(o, "signal") == QLatin1String("quality");
        h.salt = saltOf(o.value(QLatin1String("password")).toObject());
        h.hash = hashOf(o.value(QLatin1String("password")).toObject());
        const QJsonObject eth = o.value(QLatin1String("ethernet")).toObject();
        h.ethernet = {text(eth, "proto"), text(eth, "ipaddr"), eth.value(QLatin1String("netmask")).toInt(), text(eth, "gateway"),
                      texts(eth.value(QLatin1String("dns")))};
        const QJsonObject wifi = o.value(QLatin1String("wifi")).toObject();
        h.wifiEnabled = wifi.value(QLatin1String("enabled")).toBool();
        h.ssid = text(wifi, "ssid");
        h.wifi.proto = text(wifi, "proto");

        // What the user changed since, over the demo's start.
        if (const std::optional<QString> kept = m_store.hubState(h.id)) {
            const QJsonObject s = objectOf(*kept);
            if (s.contains(QLatin1String("password"))) {
                h.salt = saltOf(s.value(QLatin1String("password")).toObject());
                h.hash = hashOf(s.value(QLatin1String("password")).toObject());
            }
            const auto ipOf = [](const QJsonObject &c) {
                return IpConfig{text(c, "proto"), text(c, "ipaddr"), c.value(QLatin1String("netmask")).toInt(), text(c, "gateway"),
                                texts(c.value(QLatin1String("dns")))};
            };
            h.ethernet = ipOf(s.value(QLatin1String("ethernet")).toObject());
            const QJsonObject w = s.value(QLatin1String("wifi")).toObject();
            h.wifiEnabled = w.value(QLatin1String("enabled")).toBool();
            h.ssid = text(w, "ssid");
            h.wifi = ipOf(w);
        }
        // A DHCP Ethernet address is always recomputed from the hub's address, so whatever ipaddr
        // was stored for it is not used.
        if (h.ethernet.proto == QLatin1String("dhcp")) h.ethernet = ethernetLease(h);
        m_hubs.append(h);
    }
}

QJsonObject HubNetwork::ipJson(const IpConfig &c)
{
    QJsonObject o{{QStringLiteral("proto"), c.proto}};
    // An interface without an address, such as a DHCP Wi-Fi uplink with no network joined, is
    // reported by its proto alone. The netmask goes out as a prefix length, which load reads back
    // the same way.
    if (c.ipaddr.isEmpty()) return o;
    o.insert(QStringLiteral("ipaddr"), c.ipaddr);
    o.insert(QStringLiteral("netmask"), c.prefix);
    o.insert(QStringLiteral("gateway"), c.gateway);
    o.insert(QStringLiteral("dns"), QJsonArray::fromStringList(c.dns));
    return o;
}

// Writes only what can change (password, Ethernet, Wi-Fi with enabled and ssid), in the same shape
// load reads back from the store.
void HubNetwork::save(const Hub &hub)
{
    QJsonObject wifi = ipJson(hub.wifi);
    wifi.insert(QStringLiteral("enabled"), hub.wifiEnabled);
    wifi.insert(QStringLiteral("ssid"), hub.ssid);
    const QJsonObject state{
        {QStringLiteral("password"), QJsonObject{{QStringLiteral("salt"), QString::fromUtf8(hub.salt)},
                                                 {QStringLiteral("hash"), QString::fromLatin1(hub.hash.toHex())}}},
        {QStringLiteral("ethernet"), ipJson(hub.ethernet)},
        {QStringLiteral("wifi"), wifi}};
    m_store.setHubState(hub.id, QString::fromUtf8(QJsonDocument(state).toJson(QJsonDocument::Compact)));
}

// The cable side's DHCP server gives each hub the address it is known by.
HubNetwork::IpConfig HubNetwork::ethernetLease(const Hub &hub) const
{
    const quint32 ip = ipv4::parse(hub.address).value_or(0);
    const QString gateway = ipv4::format((ip & ipv4::maskBits(24)) + 1);
    return {QStringLiteral("dhcp"), hub.address, 24, gateway, {gateway}};
}

// A Wi-Fi network's DHCP server: its first address is the router, hubs get .100 and up.
HubNetwork::IpConfig HubNetwork::wifiLease(const Hub &hub) const
{
    const Network *n = network(hub.ssid);
    if (!n) return {};
    const QString gateway = ipv4::format(n->subnet + 1);
    return {QStringLiteral("dhcp"), ipv4::format(n->subnet + 100 + quint32(hub.index)), n->prefix, gateway, {gateway}};
}

const HubNetwork::Network *HubNetwork::network(const QString &ssid) const
{
    // An empty ssid never matches, even against a hidden or unnamed network, so "not joined"
    // always reads as no network. The first network with the name wins.
    if (ssid.isEmpty()) return nullptr;
    for (const Network &n : m_networks)
        if (n.ssid == ssid) return &n;
    return nullptr;
}

QJsonArray HubNetwork::listed()
{
    load();
    QJsonArray out;
    for (const Hub &h : std::as_const(m_hubs))
        if (h.listed)
            out.append(QJsonObject{{QStringLiteral("id"), h.id}, {QStringLiteral("name"), h.name},
                                   {QStringLiteral("address"), h.address}, {QStringLiteral("port"), h.port}});
    return out;
}

HubNetwork::Hub *HubNetwork::authorised(const HubLogin &login, HubAnswer *refusal)
{
    load();
    const QString address = login.address.trimmed();
    Hub *hub = nullptr;
    // The loop does not stop at a match, so if several hubs share an address or id, the last one
    // is taken. An empty address selects by id, otherwise by address.
    for (Hub &h : m_hubs)
        if (address.isEmpty() ? h.id == login.id : h.address == address) hub = &h;
    if (!hub) {
        *refusal = HubAnswer::failed(address.isEmpty() ? QStringLiteral("No hub %1 is known").arg(login.id)
                                                       : QStringLiteral("No hub answers at %1").arg(address));
        return nullptr;
    }
    // A login that gives both address and id must name the same hub, which lets a caller confirm
    // an address it typed.
    if (!login.id.isEmpty() && login.id != hub->id) {
        *refusal = HubAnswer::failed(QStringLiteral("The hub at %1 is not %2").arg(hub->address, login.id));
        return nullptr;
    }
    // A hub without a hash lets anyone in; a hub with one refuses an empty password without
    // hashing it.
    if (!hub->hash.isEmpty() && (login.password.isEmpty() || !passwordMatches(login.password, hub->salt, hub->hash))) {
        *refusal = HubAnswer::failed(QStringLiteral("401"), QStringLiteral("Unauthorized"));
        return nullptr;
    }
    return hub;
}

HubAnswer HubNetwork::checkAuth(const HubLogin &login)
{
    HubAnswer refusal;
    const Hub *hub = authorised(login, &refusal);
    if (!hub) return refusal;
    const QJsonObject about{{QStringLiteral("id"), hub->id}, {QStringLiteral("name"), hub->name},
                            {QStringLiteral("address"), hub->address}, {QStringLiteral("port"), hub->port},
                            {QStringLiteral("firmware"), hub->firmware}};
    return HubAnswer::done(QStringLiteral("%1, firmware %2").arg(hub->name, hub->firmware), about);
}

HubAnswer HubNetwork::ethWanStatus(const HubLogin &login)
{
    HubAnswer refusal;
    const Hub *hub = authorised(login, &refusal);
    if (!hub) return refusal;
    QJsonObject status = ipJson(hub->ethernet);
    // Reaching the hub at all goes through this uplink, so it is reported up without a check.
    status.insert(QStringLiteral("up"), true); // it answers over its cable
    return HubAnswer::done(QString(), status);
}

HubAnswer HubNetwork::wifiWanStatus(const HubLogin &login)
{
    HubAnswer refusal;
    const Hub *hub = authorised(login, &refusal);
    if (!hub) return refusal;
    const Network *joined = network(hub->ssid);
    IpConfig ip = hub->wifi;
    // A static Wi-Fi setting is reported as set even when no network is joined, while DHCP shows
    // an address only while joined.
    if (ip.proto == QLatin1String("dhcp")) ip = joined ? wifiLease(*hub) : IpConfig{};
    QJsonObject status = ipJson(ip);
    status.insert(QStringLiteral("enabled"), hub->wifiEnabled);
    status.insert(QStringLiteral("up"), joined != nullptr);
    if (joined) {
        status.insert(QStringLiteral("ssid"), joined->ssid);
        if (hub->reportsQuality) {
            // Clamped to 0..70: a signal of -30 dBm gives 80 and is reported as 70; -120 gives -10
            // and is reported as 0.
            status.insert(QStringLiteral("quality"), std::clamp(joined->signal + 110, 0, kQualityMax));
            status.insert(QStringLiteral("quality_max"), kQualityMax);
        } else {
            status.insert(QStringLiteral("signal"), joined->signal);
        }
    }
    return HubAnswer::done(QString(), status);
}

HubAnswer HubNetwork::wifiScan(const HubLogin &login)
{
    HubAnswer refusal;
    if (!authorised(login, &refusal)) return refusal;
    QJsonArray out;
    for (const Network &n : std::as_const(m_networks)) {
        // Hidden networks appear with an empty name; connectToWifi still finds them by their real
        // name through network().
        QJsonObject e{{QStringLiteral("ssid"), n.hidden ? QString(QLatin1String("")) : n.ssid},
                      {QStringLiteral("channel"), n.channel},
                      {QStringLiteral("encryption"), QJsonObject{{QStringLiteral("wpa"), n.wpa},
                                                                 {QStringLiteral("authentication"), n.authentication},
                                                                 {QStringLiteral("ciphers"), n.ciphers}}}};
        // The network's own byQuality decides the form here, not the hub's reportsQuality, and the
        // value is not clamped.
        if (n.byQuality) {
            e.insert(QStringLiteral("quality"), n.signal + 110);
            e.insert(QStringLiteral("quality_max"), kQualityMax);
        } else {
            e.insert(QStringLiteral("signal"), n.signal);
        }
        out.append(e);
    }
    return HubAnswer::done(QString(), out);
}

HubAnswer HubNetwork::connectToWifi(const QString &request, const HubLogin &login)
{
    HubAnswer refusal;
    Hub *hub = authorised(login, &refusal);
    if (!hub) return refusal;
    const QJsonObject r = objectOf(request);
    if (r.isEmpty()) return HubAnswer::failed(QStringLiteral("Invalid request: a JSON object with ssid, password and encryption is needed"));
    const QString ssid = text(r, "ssid");
    const Network *n = network(ssid);
    if (!n) return HubAnswer::failed(QStringLiteral("Network not found: ") + ssid);

    // The encryption the request must name is derived from the network. For example, wpa [1, 2]
    // with authentication ["psk"] expects "psk2", wpa [1] expects "psk", "sae" expects "sae", and
    // no authentication means an open network.
    const bool psk = n->authentication.contains(QStringLiteral("psk"));
    QString expected;
    if (psk && n->wpa.contains(2)) expected = QStringLiteral("psk2");
    else if (psk && n->wpa.contains(1)) expected = QStringLiteral("psk");
    else if (n->authentication.contains(QStringLiteral("sae"))) expected = QStringLiteral("sae");
    else if (n->authentication.isEmpty()) expected = QStringLiteral("none");
    const QString encryption = text(r, "encryption");
    // An open network also accepts a request that leaves encryption out.
    const bool fits = encryption == expected || (expected == QLatin1String("none") && encryption.isEmpty());
    if (!fits) return HubAnswer::failed(QStringLiteral("Encryption %1 does not fit %2, which uses %3").arg(encryption, ssid, expected));
    // The password is checked only for networks that have a hash, so any password joins an open
    // network.
    if (!n->hash.isEmpty() && !passwordMatches(text(r, "password"), n->salt, n->hash))
        return HubAnswer::failed(QStringLiteral("Wrong Wi-Fi password"));

    // The stored and in-memory state change together: if save throws, the hub in m_hubs keeps its
    // old settings.
    Hub changed = *hub;
    changed.wifiEnabled = true;
    changed.ssid = n->ssid;
    save(changed);
    *hub = changed;
    qCInfo(lcDemoHost).noquote() << "Hub" << hub->id << "joined the Wi-Fi network" << n->ssid;
    return HubAnswer::done(QStringLiteral("Connected to ") + n->ssid);
}

HubAnswer HubNetwork::disconnectFromWifi(const HubLogin &login)
{
    HubAnswer refusal;
    Hub *hub = authorised(login, &refusal);
    if (!hub) return refusal;
    if (hub->ssid.isEmpty()) return HubAnswer::failed(QStringLiteral("Not connected to a Wi-Fi network"));
    Hub changed = *hub;
    changed.ssid.clear();
    save(changed);
    // std::exchange puts the changed hub in place and returns the old one, whose ssid names the
    // network just left. wifiEnabled stays as it was.
    const QString left = std::exchange(*hub, changed).ssid;
    return HubAnswer::done(QStringLiteral("Disconnected from ") + left);
}

HubAnswer HubNetwork::activateDhcp(Uplink uplink, const HubLogin &login)
{
    HubAnswer refusal;
    Hub *hub = authorised(login, &refusal);
    if (!hub) return refusal;
    Hub changed = *hub;
    // Ethernet gets its lease at once; for Wi-Fi only the proto is reset, and wifiWanStatus works
    // out the lease when asked.
    if (uplink == Uplink::Ethernet) changed.ethernet = ethernetLease(changed);
    else changed.wifi = IpConfig{}; // the lease comes with the network joined
    save(changed);
    *hub = changed;
    return HubAnswer::done(uplink == Uplink::Ethernet ? QStringLiteral("DHCP enabled on Ethernet WAN")
                                                      : QStringLiteral("DHCP enabled on Wi-Fi WAN"));
}

HubAnswer HubNetwork::activateStaticIp(Uplink uplink, const QString &request, const HubLogin &login)
{
    HubAnswer refusal;
    Hub *hub = authorised(login, &refusal);
    if (!hub) return refusal;
    const QJsonObject r = objectOf(request);
    if (r.isEmpty()) return HubAnswer::failed(QStringLiteral("Invalid request: a JSON object with ipaddr, netmask, gateway and dns is needed"));
    // checkStatic trims the fields and stops at the first fault; its error text goes back to the
    // caller unchanged.
    const ipv4::StaticSettings s = ipv4::checkStatic(text(r, "ipaddr"), text(r, "netmask"), text(r, "gateway"), text(r, "dns"));
    if (!s.error.isEmpty()) return HubAnswer::failed(s.error);
    Hub changed = *hub;
    (uplink == Uplink::Ethernet ? changed.ethernet : changed.wifi) = IpConfig{QStringLiteral("static"), s.ipaddr, s.prefix, s.gateway, s.dns};
    save(changed);
    *hub = changed;
    return HubAnswer::done(QStringLiteral("Static IP address %1/%2 set").arg(s.ipaddr).arg(s.prefix));
}

HubAnswer HubNetwork::changeWifiPassword(const QString &newPassword, const HubLogin &login)
{
    HubAnswer refusal;
    // authorised checks login.password against the current hash, so only a caller who knows the
    // old password can set a new one.
    Hub *hub = authorised(login, &refusal);
    if (!hub) return refusal;
    if (!isValidPassword(newPassword))
        return HubAnswer::failed(QStringLiteral("Password too weak: 8 to 63 characters with a letter and a digit"));
    Hub changed = *hub;
    // Each change draws a new salt, so setting the same password twice stores different hashes.
    changed.salt = newSalt();
    changed.hash = passwordHash(newPassword, changed.salt);
    save(changed);
    *hub = changed;
    qCInfo(lcDemoHost).noquote() << "Hub" << hub->id << "has a new access-point password";
    return HubAnswer::done(QStringLiteral("Password changed"));
}

} // namespace demo
