// The settings of the brand editions: the documented defaults of the
// compiled-in file, the Quenlor edition's portal, editions overriding only
// what they name, and a damaged document keeping the defaults.
#include "fake_host.h"
#include "model/app_brand.h"
#include "utils/edition_settings.h"
#include "utils/mc.h"

#include <QtTest>

#include <memory>

using namespace Qt::StringLiterals;

namespace {
// The identity hosts expected from the shipped file, in their fixed order; every edition row
// expects this same list.
const QStringList kDefaultHosts = {u"id.veltrano.eu"_s, u"id.quenlor.eu"_s, u"id.tidemar.eu"_s, u"id.brisko.eu"_s};
}

// init and cleanup both reset EditionSettings, so each test reads the settings for the brand it
// sets. cleanup also restores VELTRANO before the reset.
class TestEditionSettings : public QObject {
    Q_OBJECT
    std::unique_ptr<FakeHost> host;

private slots:
    void init()
    {
        host = std::make_unique<FakeHost>();
        MC::init(host->uiChannel());
        EditionSettings::resetForTest();
    }
    void cleanup()
    {
        AppBrand::setForTest(u"VELTRANO"_s, false);
        EditionSettings::resetForTest();
        host.reset();
    }

    // Each row gives a brand code and its expected portal base and login addresses. Only QUENLOR
    // has a portal. An unknown code gets the same empty defaults as a known edition without one.
    void shippedFilePerEdition_data()
    {
        QTest::addColumn<QString>("brand");
        QTest::addColumn<QString>("portal");
        QTest::addColumn<QString>("login");
        QTest::newRow("default") << u"VELTRANO"_s << u""_s << u""_s;
        QTest::newRow("dravo") << u"DRAVO"_s << u""_s << u""_s;
        QTest::newRow("unknown brand code") << u"NOSUCH"_s << u""_s << u""_s;
        QTest::newRow("quenlor") << u"QUENLOR"_s << u"https://portal.quenlor.eu"_s
                                 << u"https://portal.quenlor.eu/app/login"_s;
    }
    void shippedFilePerEdition()
    {
        QFETCH(QString, brand);
        QFETCH(QString, portal);
        QFETCH(QString, login);
        AppBrand::setForTest(brand, false);
        QCOMPARE(EditionSettings::portalBaseUrl(), portal);
        QCOMPARE(EditionSettings::portalLoginUrl(), login);
        // Identity hosts and clouds are the same in every edition.
        QCOMPARE(EditionSettings::identityHosts(), kDefaultHosts);
        // The first of the four identity hosts is the default one.
        QCOMPARE(EditionSettings::defaultIdentityHost(), u"id.veltrano.eu"_s);
        QCOMPARE(EditionSettings::current().makerCloudDomain, u"cloud.veltrano.eu"_s);
        QCOMPARE(EditionSettings::current().siemensCloudDomain, u"siemens-ic.cloud"_s);
        // The shipped file is complete: nothing was reported missing or wrong.
        QVERIFY(host->logs(u"warn"_s).isEmpty());
    }

    // No reset happens between the two brands, so the values must follow a brand change rather
    // than stay cached from the first read.
    void followsABrandChange()
    {
        AppBrand::setForTest(u"VELTRANO"_s, false);
        QVERIFY(EditionSettings::portalBaseUrl().isEmpty());
        AppBrand::setForTest(u"QUENLOR"_s, true);
        QCOMPARE(EditionSettings::portalBaseUrl(), u"https://portal.quenlor.eu"_s);
    }

    void portalPagesAndIdentityPrefix()
    {
        AppBrand::setForTest(u"QUENLOR"_s, true);
        // The path is appended to the portal base exactly as given, keeping its leading and
        // trailing slashes.
        QCOMPARE(EditionSettings::portalPage(u"/PWDforgotten/"_s), u"https://portal.quenlor.eu/PWDforgotten/"_s);
        QCOMPARE(EditionSettings::portalPage(u"/RegistrationPage"_s), u"https://portal.quenlor.eu/RegistrationPage"_s);
        QCOMPARE(EditionSettings::identityLinkPrefix(u"id.quenlor.eu"_s), u"https://id.quenlor.eu/id/"_s);
    }

    // Each row gives an address, whether it lies on the maker cloud domain, and whether it lies on
    // the other cloud domain. A subdomain of the maker domain matches; a local address and an
    // empty string match neither.
    void cloudDomains_data()
    {
        QTest::addColumn<QString>("address");
        QTest::addColumn<bool>("maker");
        QTest::addColumn<bool>("siemens");
        QTest::newRow("maker") << u"https://hmi.cloud.veltrano.eu/house/1"_s << true << false;
        QTest::newRow("siemens") << u"https://eu.siemens-ic.cloud/x"_s << false << true;
        QTest::newRow("local") << u"http://192.168.1.20"_s << false << false;
        QTest::newRow("empty") << u""_s << false << false;
    }
    void cloudDomains()
    {
        QFETCH(QString, address);
        QFETCH(bool, maker);
        QFETCH(bool, siemens);
        QCOMPARE(EditionSettings::isMakerCloud(address), maker);
        QCOMPARE(EditionSettings::isSiemensCloud(address), siemens);
    }

    void editionOverridesOnlyWhatItNames()
    {
        // The edition entry names only two fields. Its identityHosts object replaces just the
        // "dravo" key, and the other three keys come from the defaults.
        const QByteArray json = R"({
            "default": {"portalBaseUrl": "", "portalLoginUrl": "", "makerCloudDomain": "m.example",
                        "siemensCloudDomain": "s.example",
                        "identityHosts": {"default": "a", "quenlor": "b", "dravo": "c", "brisko": "d"}},
            "editions": {"DRAVO": {"makerCloudDomain": "dravo.example", "identityHosts": {"dravo": "x"}}}})";
        QStringList problems;
        const Edition dravo = EditionSettings::read(json, u"DRAVO"_s, &problems);
        QVERIFY(problems.isEmpty());
        QCOMPARE(dravo.makerCloudDomain, u"dravo.example"_s);
        QCOMPARE(dravo.siemensCloudDomain, u"s.example"_s);
        // Positions follow the keys default, quenlor, dravo, brisko, so only the third slot takes
        // the edition's value.
        QCOMPARE(dravo.identityHosts, QStringList({u"a"_s, u"b"_s, u"x"_s, u"d"_s}));
        // BRISKO has no entry under "editions", so it gets every default unchanged.
        const Edition other = EditionSettings::read(json, u"BRISKO"_s, &problems);
        QCOMPARE(other.makerCloudDomain, u"m.example"_s);
    }

    // Each row gives a document, a fragment expected among the reported problems, and the expected
    // maker domain. When the whole document or its default is unusable, the domain is empty. When
    // only one field is wrong, the valid default "m" survives and the bad field is skipped.
    void damagedSettings_data()
    {
        QTest::addColumn<QByteArray>("json");
        QTest::addColumn<QString>("problem");
        QTest::addColumn<QString>("maker");
        QTest::newRow("not JSON") << QByteArray("{nope") << u"not a JSON object"_s << u""_s;
        QTest::newRow("an array") << QByteArray("[1]") << u"not a JSON object"_s << u""_s;
        QTest::newRow("default not an object") << QByteArray(R"({"default": 3})") << u"default is not an object"_s << u""_s;
        QTest::newRow("number for a text")
            << QByteArray(R"({"default": {"makerCloudDomain": "m"}, "editions": {"DRAVO": {"makerCloudDomain": 7}}})")
            << u"DRAVO.makerCloudDomain is not a text"_s << u"m"_s;
        QTest::newRow("hosts not an object")
            << QByteArray(R"({"default": {"makerCloudDomain": "m", "identityHosts": ["a"]}})")
            << u"default.identityHosts is not an object"_s << u"m"_s;
        QTest::newRow("host not a text")
            << QByteArray(R"({"default": {"makerCloudDomain": "m", "identityHosts": {"dravo": null}}})")
            << u"default.identityHosts.dravo is not a text"_s << u"m"_s;
        QTest::newRow("edition not an object")
            << QByteArray(R"({"default": {"makerCloudDomain": "m"}, "editions": {"DRAVO": "x"}})")
            << u"DRAVO is not an object"_s << u"m"_s;
    }
    void damagedSettings()
    {
        QFETCH(QByteArray, json);
        QFETCH(QString, problem);
        QFETCH(QString, maker);
        QStringList problems;
        const Edition e = EditionSettings::read(json, u"DRAVO"_s, &problems);
        // On failure, every problem is printed joined with "|", so the message shows what was
        // reported instead.
        QVERIFY2(problems.join(u'|').contains(problem), qPrintable(problems.join(u'|')));
        QCOMPARE(e.makerCloudDomain, maker);
        // Always four families, so a lookup by position never runs off the end.
        QCOMPARE(e.identityHosts.size(), 4);
    }
};

QTEST_MAIN(TestEditionSettings)
#include "test_edition_settings.moc"
