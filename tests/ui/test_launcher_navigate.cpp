// The host core's "navigate::url": held until start-up has finished, identity
// links open the launcher on their configuration, the portal login link opens
// the login page, a configuration already loaded is left alone.
#include "model/navigate.h"
#include "test_launcher_fixture.h"
#include "utils/edition_settings.h"
#include "wait_task.h"

#include <QQmlExtensionPlugin>

// Imports the statically linked QML plugin so its QML types are registered when the test
// application starts.
Q_IMPORT_QML_PLUGIN(VeltranoPlugin)

using namespace Qt::StringLiterals;

// Each slot gets a freshly set-up fixture from init and a torn-down one from cleanup; slots that
// need start-up finished call GC::setStartupFinished themselves, after init.
class TestLauncherNavigate : public QObject {
    Q_OBJECT
    LauncherFixture f;

private slots:
    void init()
    {
        f.setUp();
        // Makes Navigate::kMethod answerable on the fixture's host channel, which the invoke and
        // callUi calls below go through.
        Navigate::registerInbound();
        f.host->never(u"config::initialized"_s); // the launcher stays on the ID route it opened
    }
    void cleanup() { f.tearDown(); }

    void configIdOfIdentityLinks_data()
    {
        QTest::addColumn<QString>("url");
        QTest::addColumn<QString>("id");
        // The rows expect configIdOf to take the text after the last "/id/" when it begins with
        // "C-": in the second row the earlier "C-1111" marker is ignored, "C-" alone still counts,
        // and an "H-" identifier gives a null string.
        QTest::newRow("identity link") << u"https://id.example.eu/id/C-AAAA-BBBB-CCCC"_s << u"C-AAAA-BBBB-CCCC"_s;
        QTest::newRow("the last marker counts") << u"https://x/id/C-1111/id/C-2222-3333-4444"_s << u"C-2222-3333-4444"_s;
        QTest::newRow("marker at the end") << u"https://x/id/C-"_s << u"C-"_s;
        QTest::newRow("no marker") << u"https://x/id/H-1111"_s << QString();
    }
    void configIdOfIdentityLinks()
    {
        QFETCH(QString, url);
        QFETCH(QString, id);
        QCOMPARE(Navigate::configIdOf(url), id);
    }

    void linkBeforeStartUpWaitsForIt()
    {
        // The inbound call stays unanswered until it has been carried out.
        auto future = f.host->hostChannel()->invoke(Navigate::kMethod, host::Value(u"https://id.example.eu/id/C-AAAA-BBBB-CCCC"_s));
        // The 100 ms pause gives the handler time to act; the still pending future and zero
        // clearGC calls show that nothing was done before start-up.
        QTest::qWait(100);
        QVERIFY(!future.isFinished());
        QCOMPARE(f.host->count(u"config::clearGC"_s), 0);

        // Finishing start-up releases the held call. The expected order is the start-up flag, the
        // current config query, clearing, the last config ID, then the customer name, and the
        // route ends on the ID page for the linked ID.
        GC::setStartupFinished();
        QTRY_VERIFY(future.isFinished());
        QVERIFY(f.host->waitForLog(u"info"_s, u"Opening config ID C-AAAA-BBBB-CCCC"_s));
        QVERIFY(f.calledInOrder({u"gc::setUiStartupFinished"_s, u"gc::configId"_s, u"config::clearGC"_s,
                                 u"config::setLastConfigId"_s, u"customer::name"_s}));
        // setLastConfigId is expected to get a single empty argument, not the ID from the link.
        QCOMPARE(f.argsOf(u"config::setLastConfigId"_s), (QList<QStringList>{{QString()}}));
        QTRY_COMPARE(f.route(), u"/launcher/getConfigId/C-AAAA-BBBB-CCCC"_s);
    }

    void linkAfterStartUpActsAtOnce()
    {
        GC::setStartupFinished();
        // callUi hands back its result directly; with start-up already finished it is Success and
        // the route switches with no further trigger.
        const auto result = f.host->callUi(Navigate::kMethod, host::Value(u"https://id.example.eu/id/C-AAAA-BBBB-CCCC"_s));
        QCOMPARE(int(result.kind), int(host::MethodResult::Kind::Success));
        QTRY_COMPARE(f.route(), u"/launcher/getConfigId/C-AAAA-BBBB-CCCC"_s);
    }

    void alreadyLoadedConfigurationIsLeftAlone()
    {
        GC::setStartupFinished();
        // gc::configId answers the ID named by the last marker, so the earlier "C-9" marker is
        // ignored and neither clearing nor setting the last ID happens.
        f.host->reply(u"gc::configId"_s, u"C-AAAA-BBBB-CCCC"_s);
        waitTask(Navigate::url(u"https://id.example.eu/id/C-9/id/C-AAAA-BBBB-CCCC"_s));
        QVERIFY(f.host->waitForLog(u"warn"_s, u"Configuration C-AAAA-BBBB-CCCC already loaded"_s));
        QCOMPARE(f.host->count(u"config::clearGC"_s), 0);
        QCOMPARE(f.host->count(u"config::setLastConfigId"_s), 0);
    }

    void unknownLinkOnlyWarns()
    {
        GC::setStartupFinished();
        waitTask(Navigate::url(u"https://example.org/elsewhere"_s));
        QVERIFY(f.host->waitForLog(u"warn"_s, u"Unknown url https://example.org/elsewhere"_s));
        // An unmatched link never asks for the current configuration.
        QCOMPARE(f.host->count(u"gc::configId"_s), 0);
    }

    void portalLoginLink_data()
    {
        QTest::addColumn<QString>("loggedIn");
        QTest::addColumn<bool>("opensLogin");
        QTest::newRow("logged out") << u"false"_s << true;
        QTest::newRow("logged in") << u"true"_s << false;
    }
    void portalLoginLink()
    {
        QFETCH(QString, loggedIn);
        QFETCH(bool, opensLogin);
        // The brand is switched first and EditionSettings reset after it, so portalLoginUrl is
        // read for that brand; the closing reset keeps these settings out of later tests.
        AppBrand::setForTest(u"QUENLOR"_s, true);
        EditionSettings::resetForTest();
        const QString loginUrl = EditionSettings::portalLoginUrl();
        QVERIFY2(!loginUrl.isEmpty(), "the Quenlor edition has a portal login link");
        GC::setStartupFinished();
        f.host->reply(u"prv::isLoggedIn"_s, loggedIn);
        f.host->reply(u"config::list"_s, u"{}"_s);
        waitTask(Navigate::url(loginUrl));
        QVERIFY(f.host->waitForLog(u"info"_s, u"PRV login requested"_s));
        if (opensLogin) {
            QTRY_COMPARE(f.route(), LauncherScreen::kLogin);
        } else {
            QVERIFY(f.host->waitForLog(u"warn"_s, u"Already logged in"_s));
            // A depth of 0 means no page was pushed while already logged in.
            QCOMPARE(f.depth(), 0);
        }
        EditionSettings::resetForTest();
    }

    void failingPortalQuestionIsTheReplysError()
    {
        AppBrand::setForTest(u"QUENLOR"_s, true);
        EditionSettings::resetForTest();
        GC::setStartupFinished();
        // The portal question fails, and the inbound call is expected to answer with an Error
        // result instead of Success.
        f.host->replyError(u"prv::isLoggedIn"_s, u"Portal down"_s);
        const auto result = f.host->callUi(Navigate::kMethod, host::Value(EditionSettings::portalLoginUrl()));
        QCOMPARE(int(result.kind), int(host::MethodResult::Kind::Error));
        EditionSettings::resetForTest();
    }
};

QTEST_MAIN(TestLauncherNavigate)
#include "test_launcher_navigate.moc"
