// The hubs:: methods on the demo's simulated hub network, through the real
// DemoHostCore: logging in to the listed hub (behind a password) and to the one
// reached by address only (none needed), discovery after the list cache is
// dropped, the status and scan answers the hub pages read, joining and leaving
// Wi-Fi networks, static and DHCP addresses, the access point's password, and
// what is kept over a restart. No password reaches a file of the data folder or
// a log line in the clear.
#include "demo_harness.h"
#include "../fixtures/wait_until.h"

#include <QDirIterator>
#include <QElapsedTimer>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QtTest>

#include <tuple>
#include <utility>

using namespace Qt::StringLiterals;

namespace {
// Drives each hubs:: method through a DemoHarness built over a fresh temporary data folder, so
// every test slot starts from the demo's initial hub state. Requests go out as string arguments:
// the JSON helpers below turn objects into compact text and turn answers back into objects or
// arrays. hub() appends address, id and password after any leading arguments, and it records every
// answer that lacks one of the four expected members. cleanup() fails the slot if any were
// recorded. Tests that check what is kept reset the harness and call start() again on the same
// folder, so a second core reads what the first one stored.
const QString kAddressA = u"192.168.10.2"_s;
const QString kIdA = u"H-4DEM-0000-0001"_s;
const QString kPasswordA = u"HubDemo2468"_s; // the demo value in docs/demo-host.md
const QString kAddressB = u"192.168.10.3"_s;
const QString kIdB = u"R-4DEM-0000-0002"_s;

// Every Wi-Fi password of the demo networks (docs/demo-host.md).
const QStringList kWifiPasswords = {u"SeeBlick2024"_s, u"Nachbar5678"_s, u"Garten1234"_s, u"Modem2009x"_s,
                                    u"Werkstatt3sae"_s, u"Versteckt42"_s, u"Keller0088"_s, u"Dachboden30"_s};

// Text that is not valid JSON, or not an object, gives an empty object, so a failed call shows up
// as missing members rather than a crash.
QJsonObject object(const QString &json) { return QJsonDocument::fromJson(json.toUtf8()).object(); }
QJsonArray array(const QString &json) { return QJsonDocument::fromJson(json.toUtf8()).array(); }

// Compact form keeps each request on one line, passed to the core as a single string argument.
QString request(const QJsonObject &o) { return QString::fromUtf8(QJsonDocument(o).toJson(QJsonDocument::Compact)); }

// Builds the connectToWifi request body; the tests pass psk, psk2 or none as the encryption mode.
QJsonObject wifi(const QString &ssid, const QString &password, const QString &encryption)
{
    return {{u"ssid"_s, ssid}, {u"password"_s, password}, {u"encryption"_s, encryption}};
}

// Builds a static-address request; dns is one string with servers separated by spaces, which
// staticIp() splits on spaces to get the expected list.
QJsonObject addressing(const QString &ip, const QString &netmask, const QString &gateway, const QString &dns)
{
    return {{u"ipaddr"_s, ip}, {u"netmask"_s, netmask}, {u"gateway"_s, gateway}, {u"dns"_s, dns}};
}

} // namespace

// Each slot runs between init() and cleanup(), so the harness, its folder and the malformed list
// never carry over from one slot to the next.
class TestHubMethods : public QObject {
    Q_OBJECT

private:
    // Held by pointer so cleanup() can destroy the harness first and the folder it writes into
    // after it.
    std::unique_ptr<QTemporaryDir> dir;
    std::unique_ptr<DemoHarness> demo;
    // Raw answers from hub() that lacked a member, each prefixed with its method name; emptied and
    // checked in cleanup().
    QStringList malformed;

    // The new harness is constructed before the assignment destroys any old one, so tests that
    // restart call demo.reset() first to keep two cores from having the folder open at once.
    void start(int discoveryMs = 0)
    {
        // Only the discovery delay is changed from the test options; 0 keeps hubs::list fast, and
        // the discovery tests pass a delay to time.
        demo::DemoOptions o = DemoHarness::testOptions(dir->path());
        o.hubDiscoveryMs = discoveryMs;
        demo = std::make_unique<DemoHarness>(o, dir->path());
    }

    // A hub operation's answer; `leading` goes before the hub's address, id and password.
    QJsonObject hub(const QString &method, const QString &address, const QString &id, const QString &password,
                    const QStringList &leading = {})
    {
        // The method gets the hubs:: prefix; the arguments run leading first, then address, id and
        // password, e.g. connectToWifi gets the request text followed by A's address, id and
        // password.
        const QString text = demo->call(u"hubs::"_s + method, leading + QStringList{address, id, password});
        const QJsonObject answer = object(text);
        // Every answer has the four members, whatever the outcome (checked in cleanup()).
        for (const char *key : {"success", "message", "error", "result"})
            if (!answer.contains(QLatin1String(key))) malformed.append(method + u": "_s + text);
        // Returned even when malformed, so the caller's own checks still run and report the
        // problem too.
        return answer;
    }
    // Hub A, addressed with its listed address, id and password.
    QJsonObject hubA(const QString &method, const QStringList &leading = {}) { return hub(method, kAddressA, kIdA, kPasswordA, leading); }
    // Hub B with an empty password, accepted until changeWifiPassword gives it one.
    QJsonObject hubB(const QString &method, const QStringList &leading = {}) { return hub(method, kAddressB, kIdB, QString(), leading); }
    // Only the result object, which is empty when the call failed; used to snapshot status before
    // and after a change.
    QJsonObject statusA(const QString &method) { return hubA(method).value(u"result"_s).toObject(); }

private Q_SLOTS:
    // Every line of the core, so that the secrecy check sees them all.
    void initTestCase() { QLoggingCategory::setFilterRules(u"veltrano.demohost.*=true"_s); }
    void init()
    {
        // A new temporary folder for each slot, so nothing one slot stores reaches the next.
        dir = std::make_unique<QTemporaryDir>();
        start();
    }
    void cleanup()
    {
        // The harness goes first, so it is closed before its folder is removed.
        demo.reset();
        dir.reset();
        // std::exchange empties the list before it is checked, so a failure here cannot also fail
        // the next slot.
        QVERIFY2(std::exchange(malformed, {}).isEmpty(), "an answer without success, message, error and result");
    }

    // Rows cover A's password cases, naming A by only one of address and id, a mismatched address
    // and id, B with and without a password, and an address with no hub.
    void checkAuth_data()
    {
        QTest::addColumn<QString>("address");
        QTest::addColumn<QString>("id");
        QTest::addColumn<QString>("password");
        QTest::addColumn<bool>("success");
        QTest::addColumn<QString>("error"); // "401", or "" for another failure
        QTest::addColumn<QString>("identified"); // the hub id the message names on success
        // A null and an empty password both give 401, and so does one that differs from the right
        // one only in letter case.
        QTest::newRow("A, no password") << kAddressA << kIdA << QString() << false << u"401"_s << QString();
        QTest::newRow("A, empty password") << kAddressA << kIdA << u""_s << false << u"401"_s << QString();
        QTest::newRow("A, wrong password") << kAddressA << kIdA << u"hubdemo2468"_s << false << u"401"_s << QString();
        QTest::newRow("A, right password") << kAddressA << kIdA << kPasswordA << true << QString() << kIdA;
        // With an empty id or an empty address, A is still found by the other, and identified is
        // A's id in both rows.
        QTest::newRow("A by address only") << kAddressA << QString() << kPasswordA << true << QString() << kIdA;
        QTest::newRow("A by id only") << QString() << kIdA << kPasswordA << true << QString() << kIdA;
        // Address and id of two different hubs fail with a non-401 error, so the UI does not fall
        // back to the password prompt.
        QTest::newRow("A's address, B's id") << kAddressA << kIdB << kPasswordA << false << u""_s << QString();
        QTest::newRow("B, no password") << kAddressB << QString() << QString() << true << QString() << kIdB;
        // B accepts any password, not only an empty one.
        QTest::newRow("B, any password") << kAddressB << kIdB << u"whatever"_s << true << QString() << kIdB;
        // An address with no hub behind it is a plain failure, not a 401.
        QTest::newRow("no hub at the address") << u"192.168.10.99"_s << QString() << QString() << false << u""_s << QString();
    }
    void checkAuth()
    {
        QFETCH(QString, address);
        QFETCH(QString, id);
        QFETCH(QString, password);
        QFETCH(bool, success);
        QFETCH(QString, error);
        QFETCH(QString, identified);
        const QJsonObject answer = hub(u"checkAuth"_s, address, id, password);
        QCOMPARE(answer.value(u"success"_s).toBool(), success);
        if (success) {
            // On success error is JSON null, not an empty string.
            QVERIFY(answer.value(u"error"_s).isNull());
            // What the hub pages match to identify a hub entered by address.
            const QString brand = demo->call(u"brand::hubWiFiName"_s);
            // The message must name the hub as Veltrano or the brand's Wi-Fi name, then a space,
            // then an id of H or R followed by three dash-separated groups of four; capture 2 is
            // the whole id, and escape() makes the brand's characters match literally.
            const QRegularExpression pattern(u"(Veltrano|"_s + QRegularExpression::escape(brand) + u") ([HR](-[0-9A-Z]{4}){3})"_s);
            const QRegularExpressionMatch m = pattern.match(answer.value(u"message"_s).toString());
            QVERIFY2(m.hasMatch(), qPrintable(answer.value(u"message"_s).toString()));
            QCOMPARE(m.captured(2), identified);
        } else if (error == u"401"_s) {
            // A 401 also carries a non-empty message for the prompt.
            QCOMPARE(answer.value(u"error"_s).toString(), u"401"_s);
            QVERIFY(!answer.value(u"message"_s).toString().isEmpty());
        } else {
            // A failure the UI shows as it is: a text, and not the password prompt's.
            QVERIFY(!answer.value(u"error"_s).toString().isEmpty());
            // Anything but the 401 the password prompt reacts to.
            QVERIFY(answer.value(u"error"_s).toString() != u"401"_s);
            QVERIFY(!answer.value(u"message"_s).toString().isEmpty());
        }
    }

    // Every other operation asks for the same log-in first, and a refused one changes nothing.
    void everyOperationNeedsTheLogIn_data()
    {
        QTest::addColumn<QString>("method");
        QTest::addColumn<QStringList>("leading");
        // A static setting with an empty DNS field, a form staticIp_data accepts, so a refusal
        // here can only come from the log-in.
        const QString dhcpLess = request(addressing(u"192.168.10.50"_s, u"255.255.255.0"_s, u"192.168.10.1"_s, u""_s));
        QTest::newRow("ethWanStatus") << u"ethWanStatus"_s << QStringList();
        QTest::newRow("wifiWanStatus") << u"wifiWanStatus"_s << QStringList();
        QTest::newRow("wifiScan") << u"wifiScan"_s << QStringList();
        QTest::newRow("connectToWifi") << u"connectToWifi"_s << QStringList{request(wifi(u"Gartenhaus"_s, u"Garten1234"_s, u"psk2"_s))};
        QTest::newRow("disconnectFromWifi") << u"disconnectFromWifi"_s << QStringList();
        QTest::newRow("activateEthWanDhcp") << u"activateEthWanDhcp"_s << QStringList();
        QTest::newRow("activateWifiWanDhcp") << u"activateWifiWanDhcp"_s << QStringList();
        QTest::newRow("activateEthWanStaticIp") << u"activateEthWanStaticIp"_s << QStringList{dhcpLess};
        QTest::newRow("activateWifiWanStaticIp") << u"activateWifiWanStaticIp"_s << QStringList{dhcpLess};
        // A password long enough and with letters and a digit, so only the log-in can refuse it.
        QTest::newRow("changeWifiPassword") << u"changeWifiPassword"_s << QStringList{u"Another2Password"_s};
    }
    void everyOperationNeedsTheLogIn()
    {
        QFETCH(QString, method);
        QFETCH(QStringList, leading);
        // Snapshots taken with the right password, to compare once the refused calls are done.
        const QJsonObject eth = statusA(u"ethWanStatus"_s), wifiStatus = statusA(u"wifiWanStatus"_s);
        // A null and a wrong password; each must answer 401 with a null result.
        for (const QString &password : {QString(), u"wrong-1234"_s}) {
            const QJsonObject answer = hub(method, kAddressA, kIdA, password, leading);
            QCOMPARE(answer.value(u"success"_s).toBool(), false);
            QCOMPARE(answer.value(u"error"_s).toString(), u"401"_s);
            QVERIFY(answer.value(u"result"_s).isNull());
        }
        // An address with no hub fails too, whatever the method's arguments.
        QCOMPARE(hub(method, u"10.9.9.9"_s, QString(), QString(), leading).value(u"success"_s).toBool(), false);
        // Neither status changed, whatever the refused method would have set.
        QCOMPARE(statusA(u"ethWanStatus"_s), eth);
        QCOMPARE(statusA(u"wifiWanStatus"_s), wifiStatus);
        // A's password is still the old one, which matters for the changeWifiPassword row.
        QCOMPARE(hub(u"checkAuth"_s, kAddressA, kIdA, kPasswordA).value(u"success"_s).toBool(), true);
    }

    // Discovery takes its time once; then the list comes from the cache until it is dropped.
    void listAnswersAfterDiscovery()
    {
        // The harness from init() has no delay; it is replaced by one whose discovery takes 1500
        // ms.
        demo.reset();
        start(1500);
        // Only A is listed, as the core's discovery reports it; B is not part of the list.
        const QJsonArray expected{QJsonObject{{u"id"_s, kIdA}, {u"name"_s, u"Veltrano H-4DEM-0000-0001"_s},
                                              {u"address"_s, kAddressA}, {u"port"_s, 80}}};
        // Two rounds show that dropping the cache makes the next list call wait again, not only
        // the first one.
        for (int round = 0; round < 2; ++round) {
            // clearListCache answers with an empty string.
            QCOMPARE(demo->call(u"hubs::clearListCache"_s), QString());
            QElapsedTimer clock;
            clock.start();
            QCOMPARE(array(demo->call(u"hubs::list"_s)), expected);
            // At least 1400 ms, a 100 ms margin below the 1500 ms discovery delay.
            QVERIFY2(clock.elapsed() >= 1400, qPrintable(QString::number(clock.elapsed())));
            clock.restart();
            QCOMPARE(array(demo->call(u"hubs::list"_s)), expected);
            // Under 1000 ms, well below the discovery delay, so the answer came from the cache.
            QVERIFY2(clock.elapsed() < 1000, qPrintable(QString::number(clock.elapsed())));
        }
    }

    // Calls that come while discovery runs share it; a core closed meanwhile leaves no timer behind.
    void listCallsDuringDiscovery()
    {
        demo.reset();
        // A short 300 ms discovery keeps this test quick.
        start(300);
        // send() does not wait, so both requests are out before discovery ends.
        auto first = demo->send(u"hubs::list"_s);
        auto second = demo->send(u"hubs::list"_s);
        QVERIFY(waitUntil([&] { return first.isFinished() && second.isFinished(); }));
        QCOMPARE(array(DemoHarness::answerOf(first)).size(), 1);
        // The second call, made while the first call's discovery ran, gets the identical text.
        QCOMPARE(DemoHarness::answerOf(second), DemoHarness::answerOf(first));

        // Dropping the cache makes the next list call start a new discovery.
        QCOMPARE(demo->call(u"hubs::clearListCache"_s), QString());
        // This request's discovery is still running when its core is closed.
        auto dropped = demo->send(u"hubs::list"_s);
        demo.reset();
        // The new core's discovery ends after the old one would have: its timer had its time.
        start(300);
        // The new core answers with its own discovery.
        QCOMPARE(array(demo->call(u"hubs::list"_s)).size(), 1);
        // The closed link failed it; the old core's timer never answered it.
        QVERIFY(dropped.isFinished());
        // answerOf gives text starting with <failed for it, not a hub list.
        QVERIFY2(DemoHarness::answerOf(dropped).startsWith(u"<failed"_s), qPrintable(DemoHarness::answerOf(dropped)));
    }

    void statusShapes()
    {
        const QJsonObject eth = statusA(u"ethWanStatus"_s);
        QCOMPARE(eth.value(u"up"_s), QJsonValue(true));
        // A's cable takes its address by DHCP in the demo's initial state.
        QCOMPARE(eth.value(u"proto"_s), QJsonValue(u"dhcp"_s));
        QCOMPARE(eth.value(u"ipaddr"_s), QJsonValue(kAddressA));
        QCOMPARE(eth.value(u"netmask"_s), QJsonValue(24)); // a number, the prefix length
        QCOMPARE(eth.value(u"gateway"_s), QJsonValue(u"192.168.10.1"_s));
        // dns is a JSON array even when there is only one server.
        QCOMPARE(eth.value(u"dns"_s), QJsonValue(QJsonArray{u"192.168.10.1"_s}));

        // A's Wi-Fi uplink is switched on and joined to nothing: no network, no signal, no address.
        const QJsonObject wifiA = statusA(u"wifiWanStatus"_s);
        QCOMPARE(wifiA.value(u"enabled"_s), QJsonValue(true));
        QCOMPARE(wifiA.value(u"up"_s), QJsonValue(false));
        // These members are absent, not null or empty.
        for (const QString &key : {u"ssid"_s, u"signal"_s, u"quality"_s, u"ipaddr"_s})
            QVERIFY2(!wifiA.contains(key), qPrintable(key));

        // B is joined and gives its signal as quality.
        const QJsonObject wifiB = hubB(u"wifiWanStatus"_s).value(u"result"_s).toObject();
        QCOMPARE(wifiB.value(u"up"_s), QJsonValue(true));
        QCOMPARE(wifiB.value(u"ssid"_s), QJsonValue(u"Haus am See"_s));
        // B reports quality instead of signal.
        QVERIFY(!wifiB.contains(u"signal"_s));
        QCOMPARE(wifiB.value(u"quality"_s), QJsonValue(62)); // -48 dBm
        // quality_max is the scale quality is read against: 62 out of 70 here.
        QCOMPARE(wifiB.value(u"quality_max"_s), QJsonValue(70));
        QCOMPARE(wifiB.value(u"proto"_s), QJsonValue(u"dhcp"_s));
        // B's DHCP lease is .101; A joining the same network in connectThenDisconnect leases .100.
        QCOMPARE(wifiB.value(u"ipaddr"_s), QJsonValue(u"192.168.178.101"_s));
        QCOMPARE(wifiB.value(u"netmask"_s), QJsonValue(24));
        QCOMPARE(wifiB.value(u"gateway"_s), QJsonValue(u"192.168.178.1"_s));
        QCOMPARE(wifiB.value(u"dns"_s), QJsonValue(QJsonArray{u"192.168.178.1"_s}));

        const QJsonObject ethB = hubB(u"ethWanStatus"_s).value(u"result"_s).toObject();
        // B's cable is static, with two DNS servers kept in their order.
        QCOMPARE(ethB.value(u"proto"_s), QJsonValue(u"static"_s));
        QCOMPARE(ethB.value(u"dns"_s), QJsonValue(QJsonArray{u"192.168.10.1"_s, u"9.9.9.9"_s}));
    }

    // The kinds of network a house has around it, each the way a hub reports it.
    void scanHoldsEveryKindOfNetwork()
    {
        // One scan of A's surroundings, whose entries are sorted into the counters below.
        const QJsonObject answer = hubA(u"wifiScan"_s);
        QVERIFY(answer.value(u"success"_s).toBool());
        const QJsonArray list = answer.value(u"result"_s).toArray();
        // Each counter is a kind of network the scan must contain; an entry can count under
        // several.
        int wpa2 = 0, mixed = 0, wpa1 = 0, wpa3 = 0, open = 0, hidden = 0, weak = 0, byQuality = 0;
        for (const QJsonValue &v : list) {
            const QJsonObject e = v.toObject();
            // Every entry has a string ssid (empty for the hidden one) and a numeric channel.
            QVERIFY(e.value(u"ssid"_s).isString());
            QVERIFY(e.value(u"channel"_s).isDouble());
            const QJsonObject enc = e.value(u"encryption"_s).toObject();
            // All three encryption members are arrays, even for an open network.
            QVERIFY(enc.value(u"wpa"_s).isArray() && enc.value(u"authentication"_s).isArray() && enc.value(u"ciphers"_s).isArray());
            const QJsonArray wpa = enc.value(u"wpa"_s).toArray(), auth = enc.value(u"authentication"_s).toArray(),
                             ciphers = enc.value(u"ciphers"_s).toArray();
            // toInt(1) gives 1 when signal is absent or not a whole number, a value no category
            // below matches.
            const int signal = e.value(u"signal"_s).toInt(1);
            if (e.contains(u"signal"_s)) QCOMPARE(e.value(u"signal"_s).toDouble(), double(signal)); // whole dBm
            else QVERIFY(e.contains(u"quality"_s) && e.contains(u"quality_max"_s));
            if (e.value(u"ssid"_s).toString().isEmpty()) ++hidden;
            // WPA2 counts only with psk alone, ccmp alone and a signal from -75 to -45 dBm
            // inclusive.
            if (wpa == QJsonArray{2} && auth == QJsonArray{u"psk"_s} && ciphers == QJsonArray{u"ccmp"_s} && signal <= -45 && signal >= -75)
                ++wpa2;
            // Mixed WPA1/2 needs both versions and both ciphers, in that order.
            if (wpa == QJsonArray{1, 2} && auth == QJsonArray{u"psk"_s} && ciphers == (QJsonArray{u"tkip"_s, u"ccmp"_s})) ++mixed;
            if (wpa == QJsonArray{1} && auth == QJsonArray{u"psk"_s}) ++wpa1;
            if (wpa == QJsonArray{3} && auth == QJsonArray{u"sae"_s}) ++wpa3;
            // Open means no authentication methods at all.
            if (auth.isEmpty()) ++open;
            if (signal == -88) ++weak;
            // The entry reported as 30 out of 70 rather than in dBm.
            if (e.value(u"quality"_s) == QJsonValue(30) && e.value(u"quality_max"_s) == QJsonValue(70)) ++byQuality;
        }
        // At least two WPA2 entries, and each other kind exactly once.
        QVERIFY2(wpa2 >= 2, "WPA2 networks in good reach");
        QCOMPARE(mixed, 1);
        QCOMPARE(wpa1, 1);
        QCOMPARE(wpa3, 1);
        QCOMPARE(open, 1);
        QCOMPARE(hidden, 1);
        QCOMPARE(weak, 1);
        QCOMPARE(byQuality, 1);
        // B sees the same air.
        QCOMPARE(hubB(u"wifiScan"_s).value(u"result"_s).toArray(), list);
    }

    void connectRefused_data()
    {
        QTest::addColumn<QString>("ssid");
        QTest::addColumn<QString>("password");
        QTest::addColumn<QString>("encryption");
        QTest::addColumn<QString>("error"); // the exact text, or "" for any
        // Exact texts: an unknown name is quoted after the colon.
        QTest::newRow("unknown network") << u"Nowhere"_s << u"x"_s << u"psk2"_s << u"Network not found: Nowhere"_s;
        // The hidden network cannot be joined by its empty scan name, even with its password; the
        // text then ends right after the colon.
        QTest::newRow("a hidden one's empty name") << u""_s << u"Versteckt42"_s << u"psk2"_s << u"Network not found: "_s;
        // A password close to the right one but not equal to it.
        QTest::newRow("wrong password") << u"Haus am See"_s << u"SeeBlick2025"_s << u"psk2"_s << u"Wrong Wi-Fi password"_s;
        QTest::newRow("empty password") << u"Haus am See"_s << u""_s << u"psk2"_s << u"Wrong Wi-Fi password"_s;
        // Mismatched encryption modes: the network exists and the password is right, so the
        // refusal comes from the mode alone, and any non-empty error text passes.
        QTest::newRow("WPA2 as psk") << u"Haus am See"_s << u"SeeBlick2024"_s << u"psk"_s << u""_s;
        QTest::newRow("WPA1/2 as psk") << u"Gartenhaus"_s << u"Garten1234"_s << u"psk"_s << u""_s;
        QTest::newRow("WPA1 as psk2") << u"AltesModem"_s << u"Modem2009x"_s << u"psk2"_s << u""_s;
        QTest::newRow("WPA3 as psk2") << u"Werkstatt"_s << u"Werkstatt3sae"_s << u"psk2"_s << u""_s;
        // A password that is right for another network is still wrong here.
        QTest::newRow("another network's password") << u"Nachbar-5G"_s << u"SeeBlick2024"_s << u"psk2"_s << u"Wrong Wi-Fi password"_s;
    }
    void connectRefused()
    {
        QFETCH(QString, ssid);
        QFETCH(QString, password);
        QFETCH(QString, encryption);
        QFETCH(QString, error);
        const QJsonObject answer = hubA(u"connectToWifi"_s, {request(wifi(ssid, password, encryption))});
        QCOMPARE(answer.value(u"success"_s).toBool(), false);
        if (error.isEmpty()) QVERIFY(!answer.value(u"error"_s).toString().isEmpty());
        else QCOMPARE(answer.value(u"error"_s).toString(), error);
        // A stays not joined after every refusal; each status is a fresh call.
        QCOMPARE(statusA(u"wifiWanStatus"_s).value(u"up"_s), QJsonValue(false));
        QVERIFY(!statusA(u"wifiWanStatus"_s).contains(u"ssid"_s));
    }

    void connectThenDisconnect_data()
    {
        QTest::addColumn<QString>("ssid");
        QTest::addColumn<QString>("password");
        QTest::addColumn<QString>("encryption");
        // The dBm the joined status reports for the network.
        QTest::addColumn<int>("signal");
        QTest::addColumn<QString>("ipaddr");
        QTest::addColumn<int>("netmask");
        // Each network leases .100 on its own subnet.
        QTest::newRow("WPA2") << u"Haus am See"_s << u"SeeBlick2024"_s << u"psk2"_s << -48 << u"192.168.178.100"_s << 24;
        QTest::newRow("WPA1/2") << u"Gartenhaus"_s << u"Garten1234"_s << u"psk2"_s << -63 << u"10.0.5.100"_s << 24;
        QTest::newRow("WPA1") << u"AltesModem"_s << u"Modem2009x"_s << u"psk"_s << -77 << u"192.168.2.100"_s << 24;
        // The hidden network joins by its real name, although the scan lists it with an empty one.
        QTest::newRow("hidden, by its name") << u"Versteckt"_s << u"Versteckt42"_s << u"psk2"_s << -60 << u"192.168.50.100"_s << 24;
        // An open network takes an empty password, encryption none, and leases on a /16.
        QTest::newRow("open") << u"Cafe Gast"_s << u""_s << u"none"_s << -66 << u"172.16.0.100"_s << 16;
    }
    void connectThenDisconnect()
    {
        QFETCH(QString, ssid);
        QFETCH(QString, password);
        QFETCH(QString, encryption);
        QFETCH(int, signal);
        QFETCH(QString, ipaddr);
        QFETCH(int, netmask);
        const QJsonObject answer = hubA(u"connectToWifi"_s, {request(wifi(ssid, password, encryption))});
        QVERIFY2(answer.value(u"success"_s).toBool(), qPrintable(answer.value(u"error"_s).toString()));
        // The message is exactly "Connected to " followed by the SSID.
        QCOMPARE(answer.value(u"message"_s).toString(), u"Connected to "_s + ssid);
        const QJsonObject joined = statusA(u"wifiWanStatus"_s);
        QCOMPARE(joined.value(u"up"_s), QJsonValue(true));
        QCOMPARE(joined.value(u"ssid"_s), QJsonValue(ssid));
        // A joined A reports signal in dBm, where B reports quality.
        QCOMPARE(joined.value(u"signal"_s), QJsonValue(signal));
        QCOMPARE(joined.value(u"proto"_s), QJsonValue(u"dhcp"_s));
        QCOMPARE(joined.value(u"ipaddr"_s), QJsonValue(ipaddr));
        QCOMPARE(joined.value(u"netmask"_s), QJsonValue(netmask));
        QCOMPARE(demo->call(u"hubs::cidrPrefixToNetmask"_s, {ipaddr, QString::number(netmask)}),
                 netmask == 24 ? u"255.255.255.0"_s : u"255.255.0.0"_s);

        QVERIFY(hubA(u"disconnectFromWifi"_s).value(u"success"_s).toBool());
        const QJsonObject left = statusA(u"wifiWanStatus"_s);
        QCOMPARE(left.value(u"up"_s), QJsonValue(false));
        // Leaving keeps the uplink enabled; only the joined network's fields go away.
        QCOMPARE(left.value(u"enabled"_s), QJsonValue(true));
        QVERIFY(!left.contains(u"ssid"_s) && !left.contains(u"ipaddr"_s));
        // A second disconnect has nothing to leave and fails with an error text.
        const QJsonObject again = hubA(u"disconnectFromWifi"_s);
        QCOMPARE(again.value(u"success"_s).toBool(), false);
        QVERIFY(!again.value(u"error"_s).toString().isEmpty());
    }

    void staticIp_data()
    {
        QTest::addColumn<QString>("uplink"); // the method-name part
        QTest::addColumn<QJsonObject>("settings");
        QTest::addColumn<QString>("error"); // empty: accepted
        // Eth and Wifi are spliced into the activate…WanStaticIp method name and choose the status
        // method to read.
        const auto eth = u"Eth"_s, wlan = u"Wifi"_s;
        // Two spaces between the DNS servers: the expected list skips the empty part, leaving two
        // servers.
        QTest::newRow("cable, sound") << eth << addressing(u"192.168.10.50"_s, u"255.255.255.0"_s, u"192.168.10.1"_s, u"1.1.1.1  9.9.9.9"_s)
                                      << QString();
        QTest::newRow("Wi-Fi, sound, /16, no DNS") << wlan << addressing(u"172.16.4.7"_s, u"255.255.0.0"_s, u"172.16.0.1"_s, u""_s)
                                                   << QString();
        QTest::newRow("/30") << eth << addressing(u"10.0.0.1"_s, u"255.255.255.252"_s, u"10.0.0.2"_s, u"10.0.0.2"_s) << QString();
        // Each error row expects the exact text, naming the value that failed.
        QTest::newRow("address out of range") << eth << addressing(u"192.168.10.256"_s, u"255.255.255.0"_s, u"192.168.10.1"_s, u""_s)
                                              << u"Invalid IP address: 192.168.10.256"_s;
        QTest::newRow("three parts") << wlan << addressing(u"192.168.10"_s, u"255.255.255.0"_s, u"192.168.10.1"_s, u""_s)
                                     << u"Invalid IP address: 192.168.10"_s;
        // A part with a leading zero is refused.
        QTest::newRow("leading zero") << eth << addressing(u"192.168.010.5"_s, u"255.255.255.0"_s, u"192.168.10.1"_s, u""_s)
                                      << u"Invalid IP address: 192.168.010.5"_s;
        QTest::newRow("a name") << eth << addressing(u"hub.local"_s, u"255.255.255.0"_s, u"192.168.10.1"_s, u""_s)
                                << u"Invalid IP address: hub.local"_s;
        // The mask's one bits must be contiguous.
        QTest::newRow("holes in the mask") << eth << addressing(u"192.168.10.50"_s, u"255.0.255.0"_s, u"192.168.10.1"_s, u""_s)
                                           << u"Invalid netmask: 255.0.255.0"_s;
        // This setting wants a dotted mask; a bare prefix is refused here, though
        // cidrPrefixToNetmask accepts one.
        QTest::newRow("mask as a prefix") << eth << addressing(u"192.168.10.50"_s, u"24"_s, u"192.168.10.1"_s, u""_s)
                                          << u"Invalid netmask: 24"_s;
        // A /32 mask leaves no host address.
        QTest::newRow("no room for a host") << wlan << addressing(u"192.168.10.50"_s, u"255.255.255.255"_s, u"192.168.10.1"_s, u""_s)
                                            << u"Invalid netmask: 255.255.255.255"_s;
        QTest::newRow("the network's address") << eth << addressing(u"192.168.10.0"_s, u"255.255.255.0"_s, u"192.168.10.1"_s, u""_s)
                                               << u"IP address 192.168.10.0 is the network or broadcast address of its subnet"_s;
        QTest::newRow("gateway elsewhere") << eth << addressing(u"192.168.10.50"_s, u"255.255.255.0"_s, u"192.168.11.1"_s, u""_s)
                                           << u"Gateway 192.168.11.1 is not a host of the subnet 192.168.10.0/24"_s;
        // An empty gateway is refused, the text ending right after the colon.
        QTest::newRow("gateway missing") << wlan << addressing(u"192.168.10.50"_s, u"255.255.255.0"_s, u""_s, u""_s)
                                         << u"Invalid gateway: "_s;
        QTest::newRow("gateway is the hub") << eth << addressing(u"192.168.10.50"_s, u"255.255.255.0"_s, u"192.168.10.50"_s, u""_s)
                                            << u"Gateway 192.168.10.50 is the hub's own address"_s;
        // Only addresses are taken; a name among them is reported on its own.
        QTest::newRow("a DNS name") << eth << addressing(u"192.168.10.50"_s, u"255.255.255.0"_s, u"192.168.10.1"_s, u"1.1.1.1 dns.example"_s)
                                    << u"Invalid DNS server: dns.example"_s;
        // Servers are split on spaces only, so the comma-joined pair is one invalid entry.
        QTest::newRow("DNS with a comma") << wlan << addressing(u"192.168.10.50"_s, u"255.255.255.0"_s, u"192.168.10.1"_s, u"1.1.1.1,8.8.8.8"_s)
                                          << u"Invalid DNS server: 1.1.1.1,8.8.8.8"_s;
    }
    void staticIp()
    {
        QFETCH(QString, uplink);
        QFETCH(QJsonObject, settings);
        QFETCH(QString, error);
        const QString status = uplink == u"Eth"_s ? u"ethWanStatus"_s : u"wifiWanStatus"_s;
        // Snapshot, so a refused setting can be shown to leave status exactly as it was.
        const QJsonObject before = statusA(status);
        const QJsonObject answer = hubA(u"activate"_s + uplink + u"WanStaticIp"_s, {request(settings)});
        if (!error.isEmpty()) {
            QCOMPARE(answer.value(u"success"_s).toBool(), false);
            QCOMPARE(answer.value(u"error"_s).toString(), error);
            QCOMPARE(statusA(status), before);
            return;
        }
        QVERIFY2(answer.value(u"success"_s).toBool(), qPrintable(answer.value(u"error"_s).toString()));
        const QJsonObject after = statusA(status);
        QCOMPARE(after.value(u"proto"_s), QJsonValue(u"static"_s));
        QCOMPARE(after.value(u"ipaddr"_s), settings.value(u"ipaddr"_s));
        // Status gives the mask as a prefix length; converting it back must give the dotted mask
        // that was sent, e.g. 30 to 255.255.255.252.
        QCOMPARE(demo->call(u"hubs::cidrPrefixToNetmask"_s, {after.value(u"ipaddr"_s).toString(),
                                                              QString::number(after.value(u"netmask"_s).toInt())}),
                 settings.value(u"netmask"_s).toString());
        // The prefix is a JSON number, not a string.
        QVERIFY(after.value(u"netmask"_s).isDouble());
        QCOMPARE(after.value(u"gateway"_s), settings.value(u"gateway"_s));
        QJsonArray dns;
        // The expected DNS list is the sent string split on spaces with empty parts skipped, so an
        // empty string gives an empty array.
        for (const QString &d : settings.value(u"dns"_s).toString().split(u' ', Qt::SkipEmptyParts)) dns.append(d);
        QCOMPARE(after.value(u"dns"_s), QJsonValue(dns));
    }

    // DHCP gives back a leased address: the cable's own, or one of the joined network.
    void dhcpAfterStatic()
    {
        // A static setting on A's subnet, applied first so DHCP has something to replace.
        const QString fixed = request(addressing(u"192.168.10.60"_s, u"255.255.255.0"_s, u"192.168.10.1"_s, u"9.9.9.9"_s));
        QVERIFY(hubA(u"activateEthWanStaticIp"_s, {fixed}).value(u"success"_s).toBool());
        QVERIFY(hubA(u"activateEthWanDhcp"_s).value(u"success"_s).toBool());
        const QJsonObject eth = statusA(u"ethWanStatus"_s);
        QCOMPARE(eth.value(u"proto"_s), QJsonValue(u"dhcp"_s));
        QCOMPARE(eth.value(u"ipaddr"_s), QJsonValue(kAddressA));
        QCOMPARE(eth.value(u"netmask"_s), QJsonValue(24));

        QVERIFY(hubB(u"activateWifiWanStaticIp"_s, {fixed}).value(u"success"_s).toBool());
        QCOMPARE(hubB(u"wifiWanStatus"_s).value(u"result"_s).toObject().value(u"ipaddr"_s), QJsonValue(u"192.168.10.60"_s));
        QVERIFY(hubB(u"activateWifiWanDhcp"_s).value(u"success"_s).toBool());
        const QJsonObject wifiB = hubB(u"wifiWanStatus"_s).value(u"result"_s).toObject();
        QCOMPARE(wifiB.value(u"proto"_s), QJsonValue(u"dhcp"_s));
        // DHCP brings back B's .101 lease, and the join is kept.
        QCOMPARE(wifiB.value(u"ipaddr"_s), QJsonValue(u"192.168.178.101"_s));
        QCOMPARE(wifiB.value(u"ssid"_s), QJsonValue(u"Haus am See"_s));
    }

    void cidrPrefixToNetmask_data()
    {
        QTest::addColumn<QString>("prefix");
        QTest::addColumn<QString>("netmask"); // null: a method error
        QTest::newRow("24") << u"24"_s << u"255.255.255.0"_s;
        QTest::newRow("16") << u"16"_s << u"255.255.0.0"_s;
        QTest::newRow("25") << u"25"_s << u"255.255.255.128"_s;
        QTest::newRow("30") << u"30"_s << u"255.255.255.252"_s;
        QTest::newRow("0") << u"0"_s << u"0.0.0.0"_s;
        QTest::newRow("32") << u"32"_s << u"255.255.255.255"_s;
        // A valid dotted mask comes back unchanged.
        QTest::newRow("already dotted") << u"255.255.255.0"_s << u"255.255.255.0"_s;
        // 33 is past the 32 bits of an address.
        QTest::newRow("33") << u"33"_s << QString();
        QTest::newRow("negative") << u"-1"_s << QString();
        QTest::newRow("fraction") << u"24.5"_s << QString();
        QTest::newRow("empty") << u""_s << QString();
        QTest::newRow("a word") << u"mask"_s << QString();
        // A dotted mask with holes is refused like a bad prefix.
        QTest::newRow("dotted with holes") << u"255.0.255.0"_s << QString();
    }
    void cidrPrefixToNetmask()
    {
        QFETCH(QString, prefix);
        QFETCH(QString, netmask);
        // The first argument is an address; in these rows only the prefix decides the answer.
        const QString answer = demo->call(u"hubs::cidrPrefixToNetmask"_s, {u"192.168.10.2"_s, prefix});
        // A null QString marks an error row, which isNull() tells apart from an expected text;
        // method errors come back as text beginning __MC_Error__.
        if (netmask.isNull()) QVERIFY2(answer.startsWith(u"__MC_Error__Invalid prefix length"_s), qPrintable(answer));
        else QCOMPARE(answer, netmask);
    }

    void isValidPassword_data()
    {
        QTest::addColumn<QString>("candidate");
        QTest::addColumn<bool>("valid");
        // Together the rows show the rules: 8 to 63 characters, at least one letter and one digit,
        // printable ASCII including spaces.
        QTest::newRow("8, letters and a digit") << u"abcdefg1"_s << true;
        QTest::newRow("7") << u"abcdef1"_s << false;
        QTest::newRow("no digit") << u"abcdefgh"_s << false;
        QTest::newRow("no letter") << u"12345678"_s << false;
        // 62 x's plus a 1 make 63 characters, the longest accepted; one more x makes 64, which is
        // refused.
        QTest::newRow("63") << (QString(62, u'x') + u'1') << true;
        QTest::newRow("64") << (QString(63, u'x') + u'1') << false;
        QTest::newRow("spaces and signs") << u"my hub #1 !"_s << true;
        // A non-ASCII letter is refused even with the length and digit met.
        QTest::newRow("not ASCII") << u"Grüße2024"_s << false;
        // A tab is refused where a space is not.
        QTest::newRow("a tab") << u"abc\tdef1"_s << false;
        QTest::newRow("empty") << u""_s << false;
    }
    void isValidPassword()
    {
        QFETCH(QString, candidate);
        QFETCH(bool, valid);
        // The answer is the text true or false.
        QCOMPARE(demo->call(u"hubs::isValidPassword"_s, {candidate}), valid ? u"true"_s : u"false"_s);
    }

    void changeWifiPassword()
    {
        const QString next = u"Neues2Passwort"_s;
        // A current password one character off gives 401 and changes nothing.
        const QJsonObject wrongCurrent = hub(u"changeWifiPassword"_s, kAddressA, kIdA, u"HubDemo2469"_s, {next});
        QCOMPARE(wrongCurrent.value(u"success"_s).toBool(), false);
        QCOMPARE(wrongCurrent.value(u"error"_s).toString(), u"401"_s);
        // Six characters, under the minimum of eight, so refused with an error text.
        const QJsonObject weak = hubA(u"changeWifiPassword"_s, {u"short1"_s});
        QCOMPARE(weak.value(u"success"_s).toBool(), false);
        QVERIFY(!weak.value(u"error"_s).toString().isEmpty());
        QVERIFY(hubA(u"checkAuth"_s).value(u"success"_s).toBool()); // both left it as it was

        QVERIFY(hubA(u"changeWifiPassword"_s, {next}).value(u"success"_s).toBool());
        // The old password now gets 401, while the new one works for checkAuth and for other
        // operations.
        QCOMPARE(hubA(u"checkAuth"_s).value(u"error"_s).toString(), u"401"_s);
        QVERIFY(hub(u"checkAuth"_s, kAddressA, kIdA, next).value(u"success"_s).toBool());
        QVERIFY(hub(u"ethWanStatus"_s, kAddressA, kIdA, next).value(u"success"_s).toBool());

        // A hub that needed none needs one from then on.
        QVERIFY(hubB(u"changeWifiPassword"_s, {u"Zweiter3Hub"_s}).value(u"success"_s).toBool());
        // B without a password is now refused with 401.
        QCOMPARE(hubB(u"checkAuth"_s).value(u"error"_s).toString(), u"401"_s);
        // B, found by address alone, accepts its new password.
        QVERIFY(hub(u"checkAuth"_s, kAddressB, QString(), u"Zweiter3Hub"_s).value(u"success"_s).toBool());
    }

    void stateSurvivesARestart()
    {
        const QString next = u"Neues2Passwort"_s;
        // Four changes follow: A joins a network, A's cable goes static, B leaves its network, and
        // A's password changes.
        QVERIFY(hubA(u"connectToWifi"_s, {request(wifi(u"Gartenhaus"_s, u"Garten1234"_s, u"psk2"_s))}).value(u"success"_s).toBool());
        const QString fixed = request(addressing(u"192.168.10.70"_s, u"255.255.255.0"_s, u"192.168.10.1"_s, u"9.9.9.9"_s));
        QVERIFY(hubA(u"activateEthWanStaticIp"_s, {fixed}).value(u"success"_s).toBool());
        QVERIFY(hubB(u"disconnectFromWifi"_s).value(u"success"_s).toBool());
        QVERIFY(hubA(u"changeWifiPassword"_s, {next}).value(u"success"_s).toBool());
        // Statuses read with the new password after all the changes, to compare after the restart.
        const QJsonObject eth = hub(u"ethWanStatus"_s, kAddressA, kIdA, next).value(u"result"_s).toObject();
        const QJsonObject wifiA = hub(u"wifiWanStatus"_s, kAddressA, kIdA, next).value(u"result"_s).toObject();

        // Same folder, new core: only what was stored can come back.
        demo.reset();
        start();
        QCOMPARE(hubA(u"checkAuth"_s).value(u"error"_s).toString(), u"401"_s);
        QCOMPARE(hub(u"ethWanStatus"_s, kAddressA, kIdA, next).value(u"result"_s).toObject(), eth);
        QCOMPARE(hub(u"wifiWanStatus"_s, kAddressA, kIdA, next).value(u"result"_s).toObject(), wifiA);
        // The snapshots themselves held the changes, so the equal comparisons above prove
        // something.
        QCOMPARE(wifiA.value(u"ssid"_s), QJsonValue(u"Gartenhaus"_s));
        QCOMPARE(eth.value(u"ipaddr"_s), QJsonValue(u"192.168.10.70"_s));
        QCOMPARE(hubB(u"wifiWanStatus"_s).value(u"result"_s).toObject().value(u"up"_s), QJsonValue(false));
        // Another data folder starts from the demo's own state.
        QTemporaryDir other;
        // A second harness on its own folder, alongside the test's, where A's original password
        // works.
        DemoHarness fresh(DemoHarness::testOptions(other.path()), other.path());
        const QString answer = fresh.call(u"hubs::checkAuth"_s, {kAddressA, kIdA, kPasswordA});
        QCOMPARE(object(answer).value(u"success"_s).toBool(), true);
    }

    // A store of the version before the hubs is brought up to date and then keeps them.
    void anOlderStoreIsMigrated()
    {
        // A value outside the hubs, used to show it survives the upgrade.
        QCOMPARE(demo->call(u"config::setLastConfigId"_s, {u"C-1234-ABCD-5678"_s}), QString());
        demo.reset();
        {
            // A named connection, so it does not clash with the default one.
            QSqlDatabase db = QSqlDatabase::addDatabase(u"QSQLITE"_s, u"older"_s);
            // The store file the core keeps in the data folder.
            db.setDatabaseName(dir->filePath(u"demo-host.sqlite"_s));
            QVERIFY(db.open());
            QSqlQuery q(db);
            // Dropping the hubs table and setting user_version to 3 makes the store look like one
            // from before the hubs were kept.
            QVERIFY(q.exec(u"DROP TABLE hubs"_s));
            QVERIFY(q.exec(u"PRAGMA user_version = 3"_s));
            db.close();
        }
        // Outside the block, db and q are already destroyed, as removeDatabase requires.
        QSqlDatabase::removeDatabase(u"older"_s);
        start();
        // B's state comes from the rebuilt table, the demo's joined state, so B can leave.
        QVERIFY(hubB(u"disconnectFromWifi"_s).value(u"success"_s).toBool());
        QCOMPARE(demo->call(u"config::lastConfigId"_s), u"C-1234-ABCD-5678"_s); // nothing else lost
        demo.reset();
        // Restarting once more shows the change made after the upgrade was kept.
        start();
        QCOMPARE(hubB(u"wifiWanStatus"_s).value(u"result"_s).toObject().value(u"up"_s), QJsonValue(false));
    }

    // A change the store cannot keep is answered as an error and not made, so the hub
    // never shows what a restart would lose.
    void aChangeThatCannotBeKeptIsNotMade()
    {
        demo.reset();
        // A plain file where a folder would be needed, so a path below it cannot be created.
        const QString blocked = dir->filePath(u"file"_s);
        QFile f(blocked);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.close();
        // testOptions gets the unusable path under the file; the harness's second argument stays
        // the temporary folder.
        demo = std::make_unique<DemoHarness>(DemoHarness::testOptions(blocked + u"/sub"_s), dir->path());
        const QJsonObject before = statusA(u"wifiWanStatus"_s);
        QVERIFY(hubA(u"checkAuth"_s).value(u"success"_s).toBool()); // reading needs no store
        // Called directly instead of through hub(), since this answer is not the JSON object hub()
        // checks for its four members.
        const QString answer = demo->call(u"hubs::connectToWifi"_s, {request(wifi(u"Gartenhaus"_s, u"Garten1234"_s, u"psk2"_s)),
                                                                      kAddressA, kIdA, kPasswordA});
        // The error text starts with __MC_Error__ and says the change cannot be stored.
        QVERIFY2(answer.startsWith(u"__MC_Error__The change cannot be stored"_s), qPrintable(answer));
        // A's Wi-Fi status is unchanged, so nothing shows a join that a restart would lose.
        QCOMPARE(statusA(u"wifiWanStatus"_s), before);
        // A password change fails the same way, and the next line shows the old password still
        // works.
        QVERIFY(demo->call(u"hubs::changeWifiPassword"_s, {u"Neues2Passwort"_s, kAddressA, kIdA, kPasswordA}).startsWith(u"__MC_Error__"_s));
        QVERIFY(hubA(u"checkAuth"_s).value(u"success"_s).toBool());
    }

    // The demo's passwords and every one typed meanwhile stay out of the data folder's
    // files and the log, as text and as hex.
    void noPasswordInTheClear()
    {
        // Collects log lines while it lives; lines is a static member, read both through the
        // object and through the type below.
        MessageLog log;
        // Passwords typed during the test besides the demo's own.
        const QString next = u"Neues2Passwort"_s, wrong = u"Falsch9Passwort"_s, wrongWifi = u"Geraten7Wlan"_s;
        QVERIFY(hubA(u"checkAuth"_s).value(u"success"_s).toBool());
        // A wrong hub password, typed once.
        QVERIFY(!hub(u"checkAuth"_s, kAddressA, kIdA, wrong).value(u"success"_s).toBool());
        // A wrong Wi-Fi password for a network that exists.
        QVERIFY(!hubA(u"connectToWifi"_s, {request(wifi(u"Haus am See"_s, wrongWifi, u"psk2"_s))}).value(u"success"_s).toBool());
        // Two joins with the right passwords, one psk2 and one psk.
        for (const auto &[ssid, password, encryption] :
             {std::tuple{u"Haus am See"_s, u"SeeBlick2024"_s, u"psk2"_s}, std::tuple{u"AltesModem"_s, u"Modem2009x"_s, u"psk"_s}})
            QVERIFY(hubA(u"connectToWifi"_s, {request(wifi(ssid, password, encryption))}).value(u"success"_s).toBool());
        QCOMPARE(demo->call(u"hubs::isValidPassword"_s, {next}), u"true"_s);
        QVERIFY(hubA(u"changeWifiPassword"_s, {next}).value(u"success"_s).toBool());
        // B is given the text used as A's wrong password, so it becomes a stored password too.
        QVERIFY(hubB(u"changeWifiPassword"_s, {wrong}).value(u"success"_s).toBool());
        demo.reset(); // everything written and closed

        // Every password the core has seen in this test.
        QStringList secrets = kWifiPasswords + QStringList{kPasswordA, next, wrong, wrongWifi};
        int files = 0;
        bool hubRow = false;
        // Every file, hidden ones included, in every subfolder.
        QDirIterator it(dir->path(), QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            QFile file(it.next());
            QVERIFY(file.open(QIODevice::ReadOnly));
            const QByteArray bytes = file.readAll();
            for (const QString &secret : std::as_const(secrets)) {
                // Each secret is searched for as UTF-8, as hex and as Base64.
                for (const QByteArray &form : {secret.toUtf8(), secret.toUtf8().toHex(), secret.toUtf8().toBase64()})
                    QVERIFY2(!bytes.contains(form), qPrintable(file.fileName() + u": "_s + secret));
            }
            // A's id appears in some file, so the store was really written and the search read it.
            hubRow = hubRow || bytes.contains(kIdA.toUtf8());
            ++files;
        }
        // At least one file was searched, so the loop did not pass on an empty folder.
        QVERIFY(files > 0);
        QVERIFY2(hubRow, "the changed hub is kept in the store");
        QVERIFY(!log.lines.isEmpty()); // the joins and the change were logged
        for (const QString &line : std::as_const(MessageLog::lines))
            for (const QString &secret : std::as_const(secrets)) QVERIFY2(!line.contains(secret), qPrintable(line));
    }
};

// Runs with a core application only, no GUI.
QTEST_GUILESS_MAIN(TestHubMethods)
#include "test_hub_methods.moc"
