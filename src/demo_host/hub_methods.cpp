// hubs: the maker's hubs on the house's network (finding them, logging in, their
// cable and Wi-Fi uplinks, their access point's password), against the simulated
// hub network. Passwords arrive as arguments and are only ever compared with
// salted hashes: never printed, never kept in the clear.
#include "demo_host_core.h"
#include "engine.h"
#include "hub_network.h"
#include "ipv4.h"
#include "json_text.h"
#include "modules.h"

#include <QTimer>

#include <memory>

namespace demo {

namespace {
// Discovery takes a moment, like a real broadcast; its result is then kept
// until "hubs::clearListCache".
struct Discovery {
    bool cached = false;
    bool running = false;
    QList<std::function<void(QString)>> waiting;
};

// The address, id and password every hub operation ends with, behind `leading` arguments.
HubLogin loginOf(const Args &a, int leading) { return {a[leading], a[leading + 1], a[leading + 2]}; }

bool isDigits(const QString &t)
{
    if (t.isEmpty()) return false;
    for (QChar c : t)
        if (c < u'0' || c > u'9') return false;
    return true;
}
} // namespace

void registerHubMethods(DemoHostCore &core, Engine &engine)
{
    auto hubs = std::make_shared<HubNetwork>(engine.store());
    auto discovery = std::make_shared<Discovery>();

    core.addAsync("hubs::list", [&engine, hubs, discovery](const Args &, std::function<void(QString)> reply) {
        if (discovery->cached) return reply(jsonText(hubs->listed()));
        discovery->waiting.append(std::move(reply));
        if (discovery->running) return;
        discovery->running = true;
        // The methods go before the engine when the core closes: the weak pointer sees that.
        QTimer::singleShot(std::max(0, engine.options().hubDiscoveryMs), Qt::PreciseTimer, &engine,
                           [weakHubs = std::weak_ptr<HubNetwork>(hubs), weak = std::weak_ptr<Discovery>(discovery)] {
                               const auto d = weak.lock();
                               const auto h = weakHubs.lock();
                               if (!d || !h) return;
                               d->running = false;
                               d->cached = true;
                               const QString list = jsonText(h->listed());
                               for (const auto &answer : std::exchange(d->waiting, {})) answer(list);
                           });
    });
    core.add("hubs::clearListCache", [discovery](const Args &) {
        discovery->cached = false;
        return QString();
    });

    core.add("hubs::checkAuth", [hubs](const Args &a) { return hubs->checkAuth(loginOf(a, 0)).toJson(); });
    core.add("hubs::ethWanStatus", [hubs](const Args &a) { return hubs->ethWanStatus(loginOf(a, 0)).toJson(); });
    core.add("hubs::wifiWanStatus", [hubs](const Args &a) { return hubs->wifiWanStatus(loginOf(a, 0)).toJson(); });
    core.add("hubs::wifiScan", [hubs](const Args &a) { return hubs->wifiScan(loginOf(a, 0)).toJson(); });
    core.add("hubs::connectToWifi", [hubs](const Args &a) { return hubs->connectToWifi(a[0], loginOf(a, 1)).toJson(); });
    core.add("hubs::disconnectFromWifi", [hubs](const Args &a) { return hubs->disconnectFromWifi(loginOf(a, 0)).toJson(); });
    core.add("hubs::activateEthWanDhcp", [hubs](const Args &a) { return hubs->activateDhcp(Uplink::Ethernet, loginOf(a, 0)).toJson(); });
    core.add("hubs::activateWifiWanDhcp", [hubs](const Args &a) { return hubs->activateDhcp(Uplink::Wifi, loginOf(a, 0)).toJson(); });
    core.add("hubs::activateEthWanStaticIp", [hubs](const Args &a) {
        return hubs->activateStaticIp(Uplink::Ethernet, a[0], loginOf(a, 1)).toJson();
    });
    core.add("hubs::activateWifiWanStaticIp", [hubs](const Args &a) {
        return hubs->activateStaticIp(Uplink::Wifi, a[0], loginOf(a, 1)).toJson();
    });
    core.add("hubs::changeWifiPassword", [hubs](const Args &a) { return hubs->changeWifiPassword(a[0], loginOf(a, 1)).toJson(); });
    core.add("hubs::isValidPassword", [](const Args &a) { return boolText(HubNetwork::isValidPassword(a[0])); });

    // A status's "netmask" is a prefix length; a hub that already gives a dotted mask keeps it.
    core.add("hubs::cidrPrefixToNetmask", [](const Args &a) {
        const QString prefix = a[1].trimmed();
        if (isDigits(prefix) && prefix.size() <= 2 && prefix.toInt() <= 32) return ipv4::netmaskOf(prefix.toInt());
        if (ipv4::prefixOf(prefix)) return prefix;
        throw MethodError(QStringLiteral("Invalid prefix length: ") + a[1]);
    });
}

} // namespace demo
