// The hub pages as a person uses them, from the launcher's drawer: the hub
// found and entered with its password (a wrong one refused first), its cable
// status, a Wi-Fi network joined from the scan, a static address set with
// DHCP switched off and shown afterwards; the access point's password changed
// in two rounds, after which only the new one opens the hub; a hub entered by
// its address. Afterwards no password typed is in the app's log or data.
#include "journey.h"

#include <QDirIterator>
#include <QFile>
#include <QQmlExtensionPlugin>
#include <QtTest>

Q_IMPORT_QML_PLUGIN(VeltranoPlugin)

using namespace Qt::StringLiterals;
using journey::App;

namespace {
const QString kHub = u"H-4DEM-0000-0001"_s;
const QString kHubName = u"Veltrano H-4DEM-0000-0001"_s;
const QString kHubPassword = u"HubDemo2468"_s;
const QString kWrongPassword = u"not-the-one"_s;
const QString kNewHubPassword = u"Garten7Tor"_s;
const QString kAddressOnlyHub = u"192.168.10.3"_s;
const QString kAddressOnlyId = u"R-4DEM-0000-0002"_s;
const QString kNetwork = u"Haus am See"_s;
const QString kNetworkPassword = u"SeeBlick2024"_s;

journey::Options withLog(const QString &size)
{
    journey::Options options;
    options.size = size;
    options.debugLog = true;
    return options;
}

// Every file of the data folder and the log, as bytes: none may hold a password as typed.
QString leakedSecret(const App &app, const QStringList &secrets)
{
    QDirIterator files(app.dataDir(), QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (files.hasNext()) {
        const QString path = files.next();
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly)) return u"unreadable: "_s + path;
        const QByteArray bytes = file.readAll();
        for (const QString &secret : secrets)
            if (bytes.contains(secret.toUtf8())) return secret + u" in "_s + path;
    }
    return QString();
}
} // namespace

class TestJourneyHub : public QObject {
    Q_OBJECT

    // From the launcher's drawer to the hub list.
    static bool openHubList(App &app)
    {
        return app.startAt(u"Configuration ID"_s) && app.tap(u"menuButton"_s) && app.tap(u"Veltrano Hub"_s) &&
               app.waitFor(u"Enter address manually"_s) && app.waitFor(kHubName) && app.settle();
    }

    // A tap on the listed hub and its password typed.
    static bool enterHub(App &app, const QString &password)
    {
        if (!app.tap(kHubName) || !app.waitFor(u"Enter Hub information"_s) || !app.tap(u"inputField_0"_s)) return false;
        app.type(password);
        return app.tap(u"OK"_s);
    }

    // Types over what a field holds.
    static bool retype(App &app, const QString &field, const QString &text)
    {
        if (!app.tap(field)) return false;
        app.key(Qt::Key_A, Qt::ControlModifier);
        app.type(text);
        return true;
    }

private Q_SLOTS:
    void wifiAndStaticAddress_data() { journey::addSizes(); }
    void wifiAndStaticAddress()
    {
        QFETCH(QString, size);
        App app(u"hub_network"_s, withLog(size));
        QVERIFY2(openHubList(app), app.why());
        app.shot(u"hub_list"_s);

        // A wrong password is refused and asked again; the right one opens the hub.
        QVERIFY2(enterHub(app, kWrongPassword), app.why());
        JOURNEY_STEP(app, waitFor(u"Wrong password"_s));
        JOURNEY_STEP(app, waitFor(u"Enter Hub information"_s));
        app.shot(u"wrong_password"_s);
        JOURNEY_STEP(app, tap(u"inputField_0"_s));
        app.type(kHubPassword);
        JOURNEY_STEP(app, tap(u"OK"_s));
        JOURNEY_STEP(app, waitFor(u"Wi-Fi Access Point"_s));
        QCOMPARE(app.route(), u"/settings/hub/"_s + kHub);
        JOURNEY_STEP(app, settle());
        app.shot(u"hub_page"_s);

        // The cable uplink's status, left with back.
        JOURNEY_STEP(app, tap(u"Ethernet WAN"_s));
        JOURNEY_STEP(app, waitFor(u"Netmask"_s));
        JOURNEY_STEP(app, waitFor(u"Connected"_s));
        JOURNEY_STEP(app, settle());
        app.shot(u"ethernet"_s);
        app.back();
        JOURNEY_STEP(app, waitFor(u"Connect Hub to a cable network"_s));

        // The Wi-Fi uplink is on and joined to nothing; its scan offers the networks in reach.
        JOURNEY_STEP(app, tap(u"Wi-Fi WAN"_s));
        JOURNEY_STEP(app, waitFor(u"Enabled, Not connected"_s));
        app.shot(u"wifi_not_joined"_s);
        JOURNEY_STEP(app, tap(u"Status"_s));
        JOURNEY_STEP(app, waitFor(u"Connect to Wi-Fi"_s));
        JOURNEY_STEP(app, waitFor(kNetwork));
        JOURNEY_STEP(app, settle());
        app.shot(u"scan"_s);
        JOURNEY_STEP(app, tap(kNetwork));
        JOURNEY_STEP(app, waitFor(u"Enter password for "_s + kNetwork));
        JOURNEY_STEP(app, tap(u"inputField_0"_s));
        app.type(kNetworkPassword);
        JOURNEY_STEP(app, tap(u"OK"_s));
        JOURNEY_STEP(app, waitFor(u"Success, connection changed"_s));
        // Back on the list: the hub asks for its password again.
        JOURNEY_STEP(app, waitFor(u"Enter address manually"_s));
        QCOMPARE(app.route(), u"/settings/hub"_s);

        QVERIFY2(enterHub(app, kHubPassword), app.why());
        JOURNEY_STEP(app, tap(u"Wi-Fi WAN"_s));
        JOURNEY_STEP(app, waitFor(kNetwork));
        JOURNEY_STEP(app, waitFor(u"Enabled, Connected"_s));
        JOURNEY_STEP(app, settle());
        app.shot(u"wifi_joined"_s);

        // A static address: DHCP switched off, the address typed over.
        JOURNEY_STEP(app, tap(u"IP"_s));
        JOURNEY_STEP(app, waitFor(u"Hub IP configuration"_s));
        JOURNEY_STEP(app, waitFor(u"DHCP"_s));
        app.shot(u"dhcp_on"_s);
        JOURNEY_STEP(app, tap(u"inputSwitch"_s));
        JOURNEY_STEP(app, waitFor(u"Static IP"_s));
        QVERIFY2(retype(app, u"inputField_0"_s, u"192.168.178.50"_s), app.why());
        JOURNEY_STEP(app, settle());
        app.shot(u"static_ip"_s);
        JOURNEY_STEP(app, tap(u"OK"_s));
        JOURNEY_STEP(app, waitFor(u"Success, connection changed"_s));
        JOURNEY_STEP(app, waitFor(u"Enter address manually"_s));

        // The status shows it.
        QVERIFY2(enterHub(app, kHubPassword), app.why());
        JOURNEY_STEP(app, tap(u"Wi-Fi WAN"_s));
        JOURNEY_STEP(app, waitFor(u"192.168.178.50"_s));
        JOURNEY_STEP(app, waitFor(u"Disabled"_s));
        JOURNEY_STEP(app, settle());
        app.shot(u"static_ip_shown"_s);

        // Back through every page to the launcher.
        app.back();
        JOURNEY_STEP(app, waitFor(u"Wi-Fi Access Point"_s));
        app.back();
        JOURNEY_STEP(app, waitFor(u"Enter address manually"_s));
        app.back();
        JOURNEY_STEP(app, waitFor(u"Configuration ID"_s));
        JOURNEY_NO_WARNINGS(app);
        app.stop();
        const QString leaked = leakedSecret(app, {kHubPassword, kWrongPassword, kNetworkPassword});
        QVERIFY2(leaked.isEmpty(), qPrintable(leaked));
        QVERIFY2(QFile::exists(app.logFile()), "the app's log was not kept");
    }

    void accessPointAndAddress_data() { journey::addSizes(); }
    void accessPointAndAddress()
    {
        QFETCH(QString, size);
        App app(u"hub_access_point"_s, withLog(size));
        QVERIFY2(openHubList(app), app.why());
        QVERIFY2(enterHub(app, kHubPassword), app.why());
        JOURNEY_STEP(app, tap(u"Wi-Fi Access Point"_s));
        JOURNEY_STEP(app, tap(u"Change Wi-Fi password"_s));

        // Too weak, then a good one; the second round must match it.
        JOURNEY_STEP(app, waitFor(u"Enter new password"_s));
        JOURNEY_STEP(app, tap(u"inputField_0"_s));
        app.type(u"abc"_s);
        JOURNEY_STEP(app, tap(u"OK"_s));
        JOURNEY_STEP(app, waitFor(u"Password too weak"_s));
        QVERIFY2(retype(app, u"inputField_0"_s, kNewHubPassword), app.why());
        JOURNEY_STEP(app, tap(u"OK"_s));
        JOURNEY_STEP(app, waitFor(u"Enter new password again"_s));
        JOURNEY_STEP(app, tap(u"inputField_0"_s));
        app.type(kNewHubPassword + u"x"_s);
        JOURNEY_STEP(app, tap(u"OK"_s));
        JOURNEY_STEP(app, waitFor(u"Passwords do not match"_s));
        app.shot(u"do_not_match"_s);
        QVERIFY2(retype(app, u"inputField_0"_s, kNewHubPassword), app.why());
        JOURNEY_STEP(app, tap(u"OK"_s));
        JOURNEY_STEP(app, waitFor(u"Password change successful"_s));
        JOURNEY_STEP(app, waitFor(u"Enter address manually"_s));

        // The old password is refused now, and the new one opens the hub; Cancel leaves the dialog.
        QVERIFY2(enterHub(app, kHubPassword), app.why());
        JOURNEY_STEP(app, waitFor(u"Wrong password"_s));
        JOURNEY_STEP(app, tap(u"Cancel"_s));
        JOURNEY_STEP(app, waitNoPopup());
        QVERIFY2(enterHub(app, kNewHubPassword), app.why());
        JOURNEY_STEP(app, waitFor(u"Wi-Fi Access Point"_s));
        app.back();
        JOURNEY_STEP(app, waitFor(u"Enter address manually"_s));

        // The address dialog closed by back (Escape) and by a tap beside it, then a hub entered by address.
        JOURNEY_STEP(app, tap(u"Enter address manually"_s));
        JOURNEY_STEP(app, waitFor(u"Enter Hub's IP address"_s));
        app.back();
        JOURNEY_STEP(app, waitNoPopup());
        JOURNEY_STEP(app, tap(u"Enter address manually"_s));
        JOURNEY_STEP(app, waitFor(u"Enter Hub's IP address"_s));
        app.tapAt(QPointF(10, app.window()->height() - 10));
        JOURNEY_STEP(app, waitNoPopup());
        JOURNEY_STEP(app, tap(u"Enter address manually"_s));
        JOURNEY_STEP(app, tap(u"inputField_0"_s));
        app.type(kAddressOnlyHub);
        JOURNEY_STEP(app, tap(u"OK"_s));
        // It needs no password: known by what it tells, it opens at once.
        JOURNEY_STEP(app, waitFor(kAddressOnlyId));
        JOURNEY_STEP(app, waitFor(u"Wi-Fi Access Point"_s));
        JOURNEY_STEP(app, settle());
        app.shot(u"hub_by_address"_s);
        app.back();
        // The list now names it too.
        JOURNEY_STEP(app, waitFor(u"Veltrano "_s + kAddressOnlyId));
        app.shot(u"list_with_entered_hub"_s);
        JOURNEY_NO_WARNINGS(app);
        app.stop();
        const QString leaked = leakedSecret(app, {kHubPassword, kNewHubPassword, kNewHubPassword + u"x"_s});
        QVERIFY2(leaked.isEmpty(), qPrintable(leaked));
    }

    // In the main screen's look: the house's settings lead to the same list.
    void fromTheMainScreen_data() { journey::addSizes(); }
    void fromTheMainScreen()
    {
        QFETCH(QString, size);
        App app(u"hub_main_screen"_s, size);
        JOURNEY_STEP(app, openDemo(u"Demo Dark"_s));
        JOURNEY_STEP(app, closeAlarmDialog());
        JOURNEY_STEP(app, tap(u"menuButton"_s));
        JOURNEY_STEP(app, tap(u"Settings"_s));
        JOURNEY_STEP(app, tap(u"Veltrano Hub"_s));
        JOURNEY_STEP(app, waitFor(kHubName));
        JOURNEY_STEP(app, settle());
        app.shot(u"hub_list"_s);
        QVERIFY2(enterHub(app, kHubPassword), app.why());
        JOURNEY_STEP(app, waitFor(u"Wi-Fi Access Point"_s));
        app.back();
        JOURNEY_STEP(app, waitFor(u"Enter address manually"_s));
        app.back();
        JOURNEY_STEP(app, waitFor(u"Language and location"_s));
        app.back();
        JOURNEY_STEP(app, waitFor(u"tabBar"_s));
        JOURNEY_NO_WARNINGS(app);
    }
};

QTEST_MAIN(TestJourneyHub)
#include "test_journey_hub.moc"
