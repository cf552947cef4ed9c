// The hub settings against a scripted host: the list and when it counts as
// changed, hubs identified by their description, the signal, security and
// scan rules, the status pages' rows, and the dialogs by what they send
// (DHCP against a static address, the access point's password in two rounds).
#include "test_widgets_fixture.h"

#include "qml_view.h"
#include "tile_views.h"
#include "toast_log.h"
#include "wait_task.h"

#include "settings/hub_settings.h"
#include "ui/navigator.h"
#include "ui/icons.h"
#include "ui/input_dialog.h"
#include "utils/error_report.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QtTest>

using namespace Qt::StringLiterals;

namespace {
// Drives HubSettings and SettingsScreenState against a scripted ItemHost, which answers each
// method with canned text set by setAny or computed by respond, then checks the calls it recorded,
// the rows a page builds, and the toasts and dialogs shown. Before each test, init starts a new
// host, clears the MC cache and the HubSettings state, and scripts the brand Wi-Fi name and the
// netmask conversion; tests whose pages need a hub first call knownHub. Dialog tests run the
// dialog coroutine detached, find its state through the open popup, press OK with typed texts via
// okTask, and then wait on a finished flag. json itself returns an empty object for text that is
// not a JSON object.
QJsonObject json(const QString &text) { return QJsonDocument::fromJson(text.toUtf8()).object(); }

// Builds the text of a one-hub list; port is spliced in unquoted, so it must be numeric text. The
// defaults are the hub that knownHub, statusPages and the other tests rely on.
QString hubList(const QString &port = u"80"_s, const QString &name = u"Veltrano H-0000-0000-0001"_s)
{
    return uR"([{"id":"H-0000-0000-0001","name":")"_s + name + uR"(","address":"10.0.0.2","port":)"_s + port + u"}]"_s;
}

// One field from every row, as text: a missing field gives an empty string, and booleans become
// "true" or "false" through QVariant::toString, which is why the tappable columns are compared as
// strings.
QStringList column(const SettingsScreenState &state, const char *field)
{
    QStringList out;
    for (const QVariant &row : state.items()) out.append(row.toMap().value(QLatin1String(field)).toString());
    return out;
}
} // namespace

class TestHubSettings : public QObject {
    Q_OBJECT

private:
    // Replaced in init before each test function, so the scripted answers from one test do not
    // carry into the next.
    std::unique_ptr<ItemHost> host;
    // Made once in initTestCase and shared by every test, while the window is rebuilt per test.
    std::unique_ptr<QQmlEngine> engine;
    std::unique_ptr<QQuickWindow> window;

    // Dialogs are opened against this item; cleanup drops the window, so the pointer holds only
    // within one test.
    QQuickItem *context() const { return window->contentItem(); }

    // The open input dialog's state (titled `title` when given).
    InputDialogState *inputDialog(const QString &title = QString())
    {
        // Polls until a popup named inputDialog exposes an InputDialogState through its state
        // property; a null title accepts any dialog. The waitUntil result is ignored, so on
        // timeout the last state seen is returned, possibly null, and callers verify it.
        InputDialogState *state = nullptr;
        (void)waitUntil([&] {
            QObject *popup = view::openPopup(u"inputDialog"_s);
            state = popup ? qobject_cast<InputDialogState *>(popup->property("state").value<QObject *>()) : nullptr;
            return state && (title.isNull() || state->title() == title);
        });
        return state;
    }

    // A known hub with its password typed, as the pages under the list have it.
    void knownHub()
    {
        // The default one-hub list, loaded so that getHub and the pages find the hub by id.
        host->setAny(u"hubs::list"_s, hubList());
        QVERIFY(waitTask(HubSettings::init()));
        // The pages send this password as the third argument of every hub call, after address and
        // id.
        HubSettings::setHubPassword(u"H-0000-0000-0001"_s, u"secret-1"_s);
        // A successful auth check lets a hub page go on to its status calls;
        // unreachableHubClosesItsPage overrides it with a failure.
        host->setAny(u"hubs::checkAuth"_s, uR"({"success":true,"message":"ok"})"_s);
    }

    // Runs the page's first build to completion; the task's result is ignored and tests check only
    // the rows.
    std::unique_ptr<SettingsScreenState> page(const QString &route)
    {
        auto state = std::make_unique<SettingsScreenState>();
        state->setRoute(route);
        waitTask(state->initTask());
        return state;
    }

    // The arguments of the last call of `method`.
    QStringList argsOf(const QString &method) const
    {
        // Walks the recorded calls newest first, so the latest call of the method wins.
        for (auto it = host->calls().crbegin(); it != host->calls().crend(); ++it)
            if (it->method == method) return it->args;
        // A one-item list naming the method, so a missing call fails the comparison with a
        // readable value instead of matching an empty expectation.
        return {u"no call of "_s + method};
    }

private Q_SLOTS:
    void initTestCase() { engine = view::makeEngine(); }
    void init()
    {
        // The host is started before the caches are cleared, so that any reset that reaches the
        // host reaches the new one.
        host = ItemHost::start();
        MC::clearCache();
        HubSettings::reset();
        // identification expects this brand word in the name it builds for a hub, and the scan
        // page title and dialogs use the same host.
        host->setAny(u"brand::hubWiFiName"_s, u"Acme"_s);
        // Every netmask shown is this answer: a prefix of 24 in the status and dialog maps comes
        // back as this text.
        host->setAny(u"hubs::cidrPrefixToNetmask"_s, u"255.255.255.0"_s);
        window = view::makeWindow(*engine, "import QtQuick\nWindow { visible: true; width: 420; height: 700 }");
        QVERIFY(window);
    }
    // Only the window goes here; the host is replaced by the next init and the engine lives for
    // the whole run.
    void cleanup() { window.reset(); }

    // Each row pairs a second list with whether the second init reports a change: a different port
    // or name counts, and so does an empty list.
    void listChanges_data()
    {
        QTest::addColumn<QString>("second");
        QTest::addColumn<bool>("changed");
        QTest::newRow("the same hubs again") << hubList() << false;
        QTest::newRow("another port") << hubList(u"8080"_s) << true;
        QTest::newRow("another name") << hubList(u"80"_s, u"Hall"_s) << true;
        QTest::newRow("no hubs") << u"[]"_s << true;
    }
    void listChanges()
    {
        QFETCH(QString, second);
        QFETCH(bool, changed);
        host->setAny(u"hubs::list"_s, hubList());
        QVERIFY(waitTask(HubSettings::init())); // the first list is a change
        host->setAny(u"hubs::list"_s, second);
        // init's boolean result is the change flag; the identical list gives false.
        QCOMPARE(waitTask(HubSettings::init()), changed);
    }

    // A hub entered by address tells who it is; one of another brand stays unknown.
    void identification_data()
    {
        QTest::addColumn<QString>("message");
        QTest::addColumn<bool>("success");
        QTest::addColumn<QString>("id");
        QTest::addColumn<QString>("name");
        // The id is picked out of free text, and the name is rebuilt from the scripted brand word
        // plus the id, not copied from the message.
        QTest::newRow("the brand's word") << u"Hub Acme R-12AB-0000-ZZ99, firmware 2"_s << true << u"R-12AB-0000-ZZ99"_s
                                          << u"Acme R-12AB-0000-ZZ99"_s;
        QTest::newRow("the maker's word") << u"Veltrano H-0000-0000-0001"_s << true << u"H-0000-0000-0001"_s
                                          << u"Veltrano H-0000-0000-0001"_s;
        // A different prefix word before a valid id leaves the hub unidentified and the response
        // unsuccessful.
        QTest::newRow("another brand") << u"Brisko H-0000-0000-0001"_s << false << QString() << QString();
        // The id pattern is case-sensitive: the same id in lower case is rejected.
        QTest::newRow("lower case id") << u"Acme h-12ab-0000-zz99"_s << false << QString() << QString();
    }
    void identification()
    {
        QFETCH(QString, message);
        QFETCH(bool, success);
        QFETCH(QString, id);
        QFETCH(QString, name);
        // MC::valueOf turns the object into the text the host returns, so success and message
        // arrive as a real answer would.
        host->setAny(u"hubs::checkAuth"_s, MC::valueOf(QJsonObject{{u"success"_s, true}, {u"message"_s, message}}));
        // A hub with only an address and port; checkAuth fills id and name on this object in
        // place.
        Hub hub;
        hub.address = u"10.0.0.9"_s;
        hub.port = 80;
        const HubResponse response = waitTask(HubSettings::checkAuth(&hub, QString()));
        QCOMPARE(response.success, success);
        QCOMPARE(hub.id.value_or(QString()), id);
        QCOMPARE(hub.name.value_or(QString()), name);
        // Sent as address, no id, no password.
        QCOMPARE(argsOf(u"hubs::checkAuth"_s), (QStringList{u"10.0.0.9"_s, QString(), QString()}));
    }

    // The hub entered by address comes first, and a listed hub equal to it only once.
    void hubsWithTheEnteredOne()
    {
        host->setAny(u"hubs::list"_s, hubList());
        QVERIFY(waitTask(HubSettings::init()));
        // One hub after the first list, with no duplicate entry.
        QCOMPARE(HubSettings::hubs().size(), 1);
        QVERIFY(HubSettings::getHub(u"H-0000-0000-0001"_s));
        QVERIFY(!HubSettings::getHub(u"H-0000-0000-0002"_s));
        // An unknown hub is no call at all.
        const int calls = host->calls().size();
        // An id that getHub does not find fails locally, before any host call, as the unchanged
        // call count shows.
        QVERIFY(!waitTask(HubSettings::ethWanStatus(u"H-0000-0000-0002"_s)).success);
        QCOMPARE(host->calls().size(), calls);
    }

    // Each row gives a signal map, the dBm expected (1 stands for none, matching value_or(1)
    // below) and the expected icon code.
    void signal_data()
    {
        QTest::addColumn<QString>("map");
        QTest::addColumn<int>("dbm"); // 1: none
        QTest::addColumn<uint>("icon");
        QTest::newRow("strong") << uR"({"signal":-60})"_s << -60 << 0xF0928u;
        // One dBm apart from the strong row but a different icon: the step boundary lies between
        // -60 and -61, as with -80 and -81 below.
        QTest::newRow("-61") << uR"({"signal":-61})"_s << -61 << 0xF0925u;
        QTest::newRow("-66") << uR"({"signal":-66})"_s << -66 << 0xF0922u;
        QTest::newRow("-75") << uR"({"signal":-75})"_s << -75 << 0xF091Fu;
        QTest::newRow("-80") << uR"({"signal":-80})"_s << -80 << 0xF092Fu;
        QTest::newRow("-81") << uR"({"signal":-81})"_s << -81 << 0xF092Bu;
        // Quality 30 of a maximum of 70 converts to -80 dBm and so to the same icon as a reading
        // of -80.
        QTest::newRow("quality") << uR"({"quality":30,"quality_max":70})"_s << -80 << 0xF092Fu;
        // Quality alone gives no dBm, and the icon falls back to the same one as -60, as with an
        // empty map.
        QTest::newRow("quality without its maximum") << uR"({"quality":30})"_s << 1 << 0xF0928u;
        QTest::newRow("nothing: as 0 dBm") << u"{}"_s << 1 << 0xF0928u;
    }
    void signal()
    {
        QFETCH(QString, map);
        QFETCH(int, dbm);
        QFETCH(uint, icon);
        const std::optional<int> got = HubSettings::getSignalDBm(json(map));
        QCOMPARE(got.value_or(1), dbm);
        QCOMPARE(uint(HubSettings::getSignalIcon(json(map))), icon);
    }

    void scanRules()
    {
        // Six entries, of which only two are offered: a weak -86, an empty name, a WPA3/SAE-only
        // network and one with neither signal nor quality are all dropped.
        const QString scan = uR"([
            {"ssid":"Weak","signal":-86,"channel":1,"encryption":{"wpa":[2],"authentication":["psk"],"ciphers":["ccmp"]}},
            {"ssid":"","signal":-40,"channel":1,"encryption":{"wpa":[2],"authentication":["psk"],"ciphers":["ccmp"]}},
            {"ssid":"Sae","signal":-41,"channel":1,"encryption":{"wpa":[3],"authentication":["sae"],"ciphers":["ccmp"]}},
            {"ssid":"Far","quality":30,"quality_max":70,"channel":6,"encryption":{"wpa":[1],"authentication":["psk"],"ciphers":["tkip"]}},
            {"ssid":"Near","signal":-50,"channel":11,"encryption":{"wpa":[1,2],"authentication":["psk"],"ciphers":["tkip","ccmp"]}},
            {"ssid":"NoSignal","channel":3,"encryption":{"wpa":[2],"authentication":["psk"],"ciphers":["ccmp"]}}
        ])"_s;
        const QList<QJsonObject> offered =
            HubSettings::offeredNetworks(QJsonDocument::fromJson(scan.toUtf8()).array());
        QStringList names;
        for (const QJsonObject &e : offered) names << e.value(u"ssid"_s).toString();
        // Near is listed before Far though Far comes first in the scan, so the stronger one (-50
        // against -80 from quality) goes first.
        QCOMPARE(names, (QStringList{u"Near"_s, u"Far"_s}));
        // Each part joins its list with a slash: WPA versions 1 and 2 become WPA1/2, and the
        // ciphers become TKIP/CCMP.
        QCOMPARE(HubSettings::getSecurity(offered.at(0)), u"WPA1/2, PSK, TKIP/CCMP"_s);
        // WPA 1 and 2 together select psk2, while WPA 1 alone selects psk.
        QCOMPARE(HubSettings::encryptionFor(offered.at(0)), u"psk2"_s);
        QCOMPARE(HubSettings::encryptionFor(offered.at(1)), u"psk"_s);
    }

    // Each row gives a route, the status result the host returns, and the expected title, subtitle
    // and tappable text of each row, in order.
    void statusPages_data()
    {
        QTest::addColumn<QString>("route");
        QTest::addColumn<QString>("status");
        QTest::addColumn<QStringList>("titles");
        QTest::addColumn<QStringList>("subtitles");
        QTest::addColumn<QStringList>("tappable");
        const QString eth = u"/settings/hub/H-0000-0000-0001/ethernet"_s;
        const QString wifi = u"/settings/hub/H-0000-0000-0001/wifiClient"_s;
        // A link that is up, with no protocol, shows only the connection row, which cannot be
        // tapped.
        QTest::newRow("link up alone") << eth << uR"({"up":true})"_s << QStringList{u"Connection"_s}
                                       << QStringList{u"Connected"_s} << QStringList{u"false"_s};
        // With a static protocol the DHCP row shows Disabled, the prefix 24 shows as the scripted
        // netmask, the DNS list is joined with newlines, and every row but the connection row can
        // be tapped.
        QTest::newRow("cable, static")
            << eth << uR"({"up":false,"proto":"static","ipaddr":"10.0.0.2","netmask":24,"gateway":"10.0.0.1","dns":["1.1.1.1","9.9.9.9"]})"_s
            << QStringList{u"Connection"_s, u"DHCP"_s, u"IP"_s, u"Netmask"_s, u"Gateway"_s, u"DNS"_s}
            << QStringList{u"Not connected"_s, u"Disabled"_s, u"10.0.0.2"_s, u"255.255.255.0"_s, u"10.0.0.1"_s, u"1.1.1.1\n9.9.9.9"_s}
            << QStringList{u"false"_s, u"true"_s, u"true"_s, u"true"_s, u"true"_s, u"true"_s};
        // A disabled Wi-Fi client shows only its Status row, and that row can be tapped.
        QTest::newRow("Wi-Fi off") << wifi << uR"({"enabled":false,"up":false})"_s << QStringList{u"Status"_s}
                                   << QStringList{u"Disabled"_s} << QStringList{u"true"_s};
        // Status joins enabled and connection state, the SSID row carries the signal, and the dhcp
        // protocol shows the DHCP row as Enabled.
        QTest::newRow("Wi-Fi joined")
            << wifi << uR"({"enabled":true,"up":true,"ssid":"Home","signal":-62,"proto":"dhcp"})"_s
            << QStringList{u"Status"_s, u"Home"_s, u"DHCP"_s}
            << QStringList{u"Enabled, Connected"_s, u"Signal strength: -62 dBm"_s, u"Enabled"_s}
            << QStringList{u"true"_s, u"true"_s, u"true"_s};
        // Without a signal the SSID row has an empty subtitle, and without a protocol there is no
        // DHCP row.
        QTest::newRow("Wi-Fi without signal") << wifi << uR"({"enabled":true,"up":false,"ssid":"Home"})"_s
                                              << QStringList{u"Status"_s, u"Home"_s}
                                              << QStringList{u"Enabled, Not connected"_s, u""_s}
                                              << QStringList{u"true"_s, u"true"_s};
    }
    void statusPages()
    {
        QFETCH(QString, route);
        QFETCH(QString, status);
        QFETCH(QStringList, titles);
        QFETCH(QStringList, subtitles);
        QFETCH(QStringList, tappable);
        knownHub();
        // Both status methods get the same answer, so the route alone decides which one the page
        // reads.
        const QString response = MC::valueOf(QJsonObject{{u"success"_s, true}, {u"result"_s, json(status)}});
        host->setAny(u"hubs::ethWanStatus"_s, response);
        host->setAny(u"hubs::wifiWanStatus"_s, response);
        auto state = page(route);
        QCOMPARE(column(*state, "title"), titles);
        QCOMPARE(column(*state, "subtitle"), subtitles);
        QCOMPARE(column(*state, "tappable"), tappable);
        // The password typed for the hub goes with every call.
        const QString method = route.endsWith(u"ethernet"_s) ? u"hubs::ethWanStatus"_s : u"hubs::wifiWanStatus"_s;
        // The arguments are always address, id and password, in that order.
        QCOMPARE(argsOf(method), (QStringList{u"10.0.0.2"_s, u"H-0000-0000-0001"_s, u"secret-1"_s}));
    }

    void scanPageRows()
    {
        knownHub();
        host->setAny(u"hubs::wifiScan"_s, uR"({"success":true,"result":[
            {"ssid":"Near","signal":-50,"channel":11,"encryption":{"wpa":[2],"authentication":["psk"],"ciphers":["ccmp"]}}]})"_s);
        auto state = page(u"/settings/hub/H-0000-0000-0001/wifiClient/scan"_s);
        QCOMPARE(state->title(), u"Connect to Wi-Fi"_s);
        // The rows join signal, channel and security with newlines, and security uses the format
        // that getSecurity produces.
        QCOMPARE(column(*state, "subtitle"), QStringList{u"Signal strength: -50 dBm\nChannel: 11\nSecurity: WPA2, PSK, CCMP"_s});
        // -50 dBm gets the same icon code as the strong row in signal_data, wrapped by Icons::mdi
        // into the text the row holds.
        QCOMPARE(column(*state, "icon"), QStringList{Icons::mdi(0xF0928)});
    }

    // A hub that does not know the password, or is not known at all: the page closes.
    void unreachableHubClosesItsPage()
    {
        knownHub();
        // Replaces knownHub's successful auth check with a refusal.
        host->setAny(u"hubs::checkAuth"_s, uR"({"success":false,"error":"401"})"_s);
        ToastLog toasts;
        auto state = std::make_unique<SettingsScreenState>();
        state->setRoute(u"/settings/hub/H-0000-0000-0001"_s);
        // The spy is attached before the first build, because the close is emitted during
        // initTask.
        QSignalSpy closed(state.get(), &SettingsScreenState::closeRequested);
        waitTask(state->initTask());
        QCOMPARE(closed.size(), 1);
        QVERIFY(toasts.waitFor(u"Connection problem"_s));
        // After the failed check, the page makes no status call.
        QCOMPARE(host->count(u"hubs::ethWanStatus"_s), 0);
    }

    void listPage()
    {
        host->setAny(u"hubs::list"_s, u"[]"_s);
        auto empty = page(u"/settings/hub"_s);
        QCOMPARE(column(*empty, "title"), QStringList{u"Enter address manually"_s});
        // An empty list refreshes on the shorter interval; once hubs appear, the normal interval
        // is used.
        QCOMPARE(empty->timerSeconds(), SettingsScreenState::kHubListEmptyRefreshSeconds);
        // Only a page's first build clears the host's list cache.
        QCOMPARE(host->count(u"hubs::clearListCache"_s), 1);
        // The refresh's rebuild is no first build: the cache and the passwords stay.
        HubSettings::setHubPassword(u"H-0000-0000-0001"_s, u"secret-1"_s);
        host->setAny(u"hubs::list"_s, hubList());
        // Running initTask again on the same state is the refresh, so the cache count and stored
        // passwords must stay unchanged.
        waitTask(empty->initTask());
        // The manual entry row stays first, and each hub follows with its address as the subtitle.
        QCOMPARE(column(*empty, "title"), (QStringList{u"Enter address manually"_s, u"Veltrano H-0000-0000-0001"_s}));
        QCOMPARE(column(*empty, "subtitle").at(1), u"10.0.0.2"_s);
        QCOMPARE(empty->timerSeconds(), SettingsScreenState::kHubListRefreshSeconds);
        QCOMPARE(host->count(u"hubs::clearListCache"_s), 1);
        QCOMPARE(HubSettings::getHubPassword(u"H-0000-0000-0001"_s), u"secret-1"_s);
        // A new list page starts afresh: no password is kept.
        auto fresh = page(u"/settings/hub"_s);
        QVERIFY(HubSettings::getHubPassword(u"H-0000-0000-0001"_s).isNull());
    }

    // DHCP switched on sends the DHCP activation alone, whatever the fields hold;
    // off, the four texts trimmed; a refusal keeps the dialog open.
    void staticIpDialog_data()
    {
        QTest::addColumn<bool>("dhcp");
        QTest::addColumn<bool>("refused");
        QTest::newRow("DHCP") << true << false;
        QTest::newRow("static") << false << false;
        QTest::newRow("static, refused") << false << true;
    }
    void staticIpDialog()
    {
        QFETCH(bool, dhcp);
        QFETCH(bool, refused);
        knownHub();
        // Both activation methods get the same answer, so whichever one the dialog calls sees the
        // refusal or the success.
        const QString answer = refused ? uR"({"success":false,"error":"Invalid IP address: 10.0.0"})"_s : uR"({"success":true})"_s;
        host->setAny(u"hubs::activateWifiWanDhcp"_s, answer);
        host->setAny(u"hubs::activateWifiWanStaticIp"_s, answer);
        ToastLog toasts;
        bool finished = false;
        // A static map with prefix 24 and one DNS server, used to prefill the dialog's fields.
        const QJsonObject map = json(uR"({"proto":"static","ipaddr":"10.0.0.2","netmask":24,"gateway":"10.0.0.1","dns":["1.1.1.1"]})"_s);
        // The coroutine runs detached; finished points at a local that outlives it, because each
        // branch below waits for it before returning.
        runDetached([](QQuickItem *c, QJsonObject map, bool *finished) -> QCoro::Task<void> {
            co_await HubSettings::showStaticIpDialog(c, u"H-0000-0000-0001"_s, HubNetwork::WWAN, map);
            *finished = true;
        }(context(), map, &finished));
        InputDialogState *state = inputDialog();
        QVERIFY(state);
        // For a static map the switch starts off, and turning it on is what sends DHCP below.
        QVERIFY(!state->switchOn());
        QCOMPARE(state->switchLabel(), u"Static IP"_s);
        // Field 1 shows the prefix converted by the scripted netmask answer, and field 3 shows the
        // DNS list.
        QCOMPARE(state->fields().at(1).toMap().value(u"text"_s).toString(), u"255.255.255.0"_s);
        QCOMPARE(state->fields().at(3).toMap().value(u"text"_s).toString(), u"1.1.1.1"_s);
        state->setSwitchOn(dhcp);
        // Texts in field order: IP, netmask, gateway, DNS. The padded IP shows the trimming, and
        // the inner space of the DNS text is kept.
        waitTask(state->okTask({u" 10.0.0.7 "_s, u"255.255.255.0"_s, u"10.0.0.1"_s, u"1.1.1.1 8.8.8.8"_s}, context()));
        if (dhcp) {
            QCOMPARE(host->count(u"hubs::activateWifiWanDhcp"_s), 1);
            QCOMPARE(host->count(u"hubs::activateWifiWanStaticIp"_s), 0);
        } else {
            QCOMPARE(host->count(u"hubs::activateWifiWanStaticIp"_s), 1);
            // The first argument is JSON of the four texts, followed by address, id and password.
            QCOMPARE(json(host->calls().last().args.at(0)),
                     json(uR"({"ipaddr":"10.0.0.7","netmask":"255.255.255.0","gateway":"10.0.0.1","dns":"1.1.1.1 8.8.8.8"})"_s));
            QCOMPARE(host->calls().last().args.mid(1),
                     (QStringList{u"10.0.0.2"_s, u"H-0000-0000-0001"_s, u"secret-1"_s}));
        }
        if (refused) {
            QVERIFY(toasts.waitFor(u"Invalid IP address: 10.0.0"_s));
            // After a refusal the dialog stays open and the coroutine stays suspended; closing the
            // popup is what lets it finish.
            QVERIFY(view::openPopup(u"inputDialog"_s));
            QVERIFY(!finished);
            QMetaObject::invokeMethod(view::openPopup(u"inputDialog"_s), "close");
        } else {
            QVERIFY(toasts.waitFor(u"Success, connection changed"_s));
        }
        QTRY_VERIFY(finished);
    }

    // Two rounds: weak and mismatched texts keep the round open; the hub then knows the new password.
    void accessPointPassword()
    {
        knownHub();
        // Computed from the arguments: a password counts as valid from 8 characters on, so "short"
        // is too weak.
        host->respond(u"hubs::isValidPassword"_s, [](const QStringList &a) {
            return a.value(0).size() >= 8 ? u"true"_s : u"false"_s;
        });
        host->setAny(u"hubs::changeWifiPassword"_s, uR"({"success":true})"_s);
        ToastLog toasts;
        bool finished = false;
        runDetached([](QQuickItem *c, bool *finished) -> QCoro::Task<void> {
            co_await HubSettings::showChangePasswordDialog(c, u"H-0000-0000-0001"_s);
            *finished = true;
        }(context(), &finished));
        InputDialogState *first = inputDialog();
        QVERIFY(first);
        QCOMPARE(first->title(), u"Enter new password"_s);
        // The dialog cannot be dismissed, so only a valid entry ends a round.
        QVERIFY(!first->dismissible());
        waitTask(first->okTask({u"short"_s}, context()));
        QVERIFY(toasts.waitFor(u"Password too weak"_s));
        // The weak entry leaves the first round unaccepted and its dialog open.
        QVERIFY(!first->accepted());
        // Attached before the valid entry, because the state is gone once the round closes.
        QSignalSpy accepted(first, &InputDialogState::done);
        // The padded text is stored trimmed: the unpadded entry in the second round matches it,
        // and the unpadded text is what gets sent.
        waitTask(first->okTask({u" longer-9 "_s}, context())); // the round closes, its state goes with it
        QCOMPARE(accepted.size(), 1);
        // Found by title, so that the closing first dialog is not picked up instead.
        InputDialogState *second = inputDialog(u"Enter new password again"_s);
        QVERIFY(second);
        waitTask(second->okTask({u"longer-8"_s}, context()));
        QVERIFY(toasts.waitFor(u"Passwords do not match"_s));
        waitTask(second->okTask({u"longer-9"_s}, context()));
        QTRY_VERIFY(finished);
        QVERIFY(toasts.waitFor(u"Password change successful"_s));
        QCOMPARE(host->calls().last().method, u"hubs::changeWifiPassword"_s);
        // The new password comes first, then address, id and the password used so far.
        QCOMPARE(host->calls().last().args,
                 (QStringList{u"longer-9"_s, u"10.0.0.2"_s, u"H-0000-0000-0001"_s, u"secret-1"_s}));
        // The stored password follows the change, so later calls authenticate with the new one.
        QCOMPARE(HubSettings::getHubPassword(u"H-0000-0000-0001"_s), u"longer-9"_s);
    }

    // The ID and password dialog: both must be given; the hub made carries the address and the typed password.
    void hubIdAndPassword()
    {
        Hub byAddress;
        byAddress.address = u"10.0.0.9"_s;
        byAddress.port = 80;
        std::optional<Hub> made;
        bool finished = false;
        runDetached([](QQuickItem *c, Hub hub, std::optional<Hub> *made, bool *finished) -> QCoro::Task<void> {
            *made = co_await HubSettings::showEnterHubIdAndPasswordDialog(c, hub, true);
            *finished = true;
        }(context(), byAddress, &made, &finished));
        InputDialogState *state = inputDialog();
        QVERIFY(state);
        // Two fields: the id, with an input mask, and the password.
        QCOMPARE(state->fields().size(), 2);
        QCOMPARE(state->fields().at(0).toMap().value(u"mask"_s).toString(), u"H-####-####-####"_s);
        // An empty id is rejected.
        waitTask(state->okTask({u""_s, u"pw"_s}, context()));
        QVERIFY(!state->accepted());
        // A password of spaces only is rejected too, so both fields are checked after trimming.
        waitTask(state->okTask({u"R-12AB-0000-ZZ99"_s, u" "_s}, context()));
        QVERIFY(!state->accepted());
        QSignalSpy accepted(state, &InputDialogState::done);
        waitTask(state->okTask({u"R-12AB-0000-ZZ99"_s, u"pw-1"_s}, context()));
        QCOMPARE(accepted.size(), 1);
        QTRY_VERIFY(finished);
        QVERIFY(made);
        QCOMPARE(made->id.value_or(QString()), u"R-12AB-0000-ZZ99"_s);
        // The name uses the same prefix as hubList's default name, not the brand word that init
        // scripts.
        QCOMPARE(made->name.value_or(QString()), u"Veltrano R-12AB-0000-ZZ99"_s);
        QCOMPARE(made->address.value_or(QString()), u"10.0.0.9"_s);
        // The typed password is stored under the typed id.
        QCOMPARE(HubSettings::getHubPassword(u"R-12AB-0000-ZZ99"_s), u"pw-1"_s);
    }

    // On top of the root navigator, an empty list is read again every second and the page
    // shows a hub once one comes; a change on a hub's page goes back to the list, and the
    // host's cached list is dropped shortly after.
    void refreshWhileEmptyAndBackToTheList()
    {
        QQmlComponent component(engine.get());
        // An ApplicationWindow with a PageStack whose Navigator calls makeRoot on completion,
        // making it Navigator::root() for the steps below.
        component.setData("import QtQuick\nimport QtQuick.Controls\nimport Veltrano\n"
                          "ApplicationWindow { width: 420; height: 700; visible: true\n"
                          "  PageStack { id: stack; anchors.fill: parent; initialItem: Item {} }\n"
                          "  Navigator { view: stack; Component.onCompleted: makeRoot() } }",
                          QUrl(u"qrc:/test/HubWindow.qml"_s));
        // The window is owned here and destroyed when the test returns.
        std::unique_ptr<QQuickWindow> root(qobject_cast<QQuickWindow *>(component.create()));
        QVERIFY2(root, qPrintable(component.errorString()));
        host->setAny(u"hubs::list"_s, u"[]"_s);
        Navigator::root()->pushNamed(u"/settings/hub"_s);
        QVERIFY(host->waitForLog(u"debug"_s, u"No hubs found, trying again sooner"_s));
        // Three readings within 4.5 seconds: every second, not every five.
        QVERIFY(waitUntil([&] { return host->count(u"hubs::list"_s) >= 3; }, 4500));
        host->setAny(u"hubs::list"_s, hubList());
        // The longer wait allows for the one-second refresh to pick up the new list.
        QVERIFY(host->waitForLog(u"debug"_s, u"Hub list changed"_s, 3000));
        QQuickItem *list = Navigator::root()->currentPage();
        // Row 1 is the hub, since row 0 is manual entry.
        QVERIFY(waitUntil([&] { return view::findItem(list, u"settingsRow_1"_s) != nullptr; }));

        // Clears the recorded calls, so the clearListCache count below covers only the way back.
        host->clear();
        Navigator::root()->pushNamed(u"/settings/hub/H-0000-0000-0001"_s);
        Navigator::root()->pushNamed(u"/settings/hub/H-0000-0000-0001/wifiClient"_s);
        // Depth 4: the initial item, the list, the hub page and its Wi-Fi client page.
        QTRY_COMPARE(Navigator::root()->depth(), 4);
        SettingsScreen::goBackToHubList(Navigator::root()->currentPage());
        // Both hub pages are popped, back to the same list page object that was kept earlier.
        QTRY_COMPARE(Navigator::root()->depth(), 2);
        QCOMPARE(Navigator::root()->currentPage(), list);
        // The cache is not dropped at once; it is dropped within five seconds, exactly once.
        QCOMPARE(host->count(u"hubs::clearListCache"_s), 0);
        QVERIFY(waitUntil([&] { return host->count(u"hubs::clearListCache"_s) == 1; }, 5000));
    }

    // "OK" leaves the network and goes back to the list; the host's refusal is shown as it is.
    void disconnectDialog_data()
    {
        QTest::addColumn<QString>("answer");
        QTest::addColumn<QString>("toast");
        QTest::newRow("left") << uR"({"success":true})"_s << u"Success, connection changed"_s;
        QTest::newRow("refused") << uR"({"success":false,"error":"Not connected to a Wi-Fi network"})"_s
                                 << u"Not connected to a Wi-Fi network"_s;
    }
    void disconnectDialog()
    {
        QFETCH(QString, answer);
        QFETCH(QString, toast);
        knownHub();
        host->setAny(u"hubs::disconnectFromWifi"_s, answer);
        ToastLog toasts;
        bool finished = false;
        runDetached([](QQuickItem *c, bool *finished) -> QCoro::Task<void> {
            co_await HubSettings::showDisconnectDialog(c, u"H-0000-0000-0001"_s, u"Home"_s);
            *finished = true;
        }(context(), &finished));
        // Polls for the alert popup's state, as inputDialog does for input dialogs.
        AlertDialogState *alert = nullptr;
        QVERIFY(waitUntil([&] {
            QObject *popup = view::openPopup(u"alertDialog"_s);
            alert = popup ? qobject_cast<AlertDialogState *>(popup->property("state").value<QObject *>()) : nullptr;
            return alert != nullptr;
        }));
        QCOMPARE(alert->title(), u"Disconnect from Home?"_s);
        QCOMPARE(alert->buttons(), (QStringList{u"CANCEL"_s, u"OK"_s}));
        // Index 1 is OK in the button list above.
        alert->choose(1);
        QTRY_VERIFY(finished);
        QVERIFY(toasts.waitFor(toast));
        // Address, id and password, as with every other hub call.
        QCOMPARE(argsOf(u"hubs::disconnectFromWifi"_s), (QStringList{u"10.0.0.2"_s, u"H-0000-0000-0001"_s, u"secret-1"_s}));
    }
};

// Creates the application and runs each private slot as a test function; the moc include is needed
// because the Q_OBJECT class is declared in this file.
QTEST_MAIN(TestHubSettings)
#include "test_hub_settings.moc"
