// Start-up and the global controller: the order of the first host calls, what
// a failing step does, the start-up signal, cached facts, URLs, clipboard,
// deferred work after a frame, and the application texts.
#include "fake_host.h"
#include "model/app_brand.h"
#include "model/gc.h"
#include "screens/launcher_screen.h"
#include "startup.h"
#include "toast_log.h"
#include "ui/app_style.h"
#include "utils/error_report.h"
#include "ui/toast.h"
#include "utils/mc.h"
#include "utils/translation.h"
#include "utils/ui_thread.h"
#include "wait_task.h"

#include <QQmlApplicationEngine>
#include <QQmlExtensionPlugin>
#include <QQuickItem>
#include <QQuickWindow>
#include <QtTest>

#include <memory>

// Imports the statically linked VeltranoPlugin so the QML engines in these tests can resolve the
// root window's types.
Q_IMPORT_QML_PLUGIN(VeltranoPlugin)

using namespace Qt::StringLiterals;

// Each test gets a new FakeHost, and init puts the global controller, texts and toast back to
// their defaults, so no cached fact, language or visible toast carries over from one test to the
// next.
class TestStartup : public QObject {
    Q_OBJECT
    std::unique_ptr<FakeHost> host;

    // Queues one host answer for each call the start-up makes, so startUp runs to the end. A test
    // that needs one step to fail calls this first and then gives that method a different reply,
    // which takes effect.
    void scriptStartup()
    {
        // Plain "false" texts: only the exact text "true" sets a flag (see
        // onlyTheExactTextTrueCounts).
        host->reply(u"gc::isDebug"_s, u"false"_s);
        host->reply(u"gc::isAppMac"_s, u"false"_s);
        host->reply(u"brand::name"_s, u"DRAVO"_s);
        host->reply(u"brand::registration"_s, u"false"_s);
        // German with a two-entry table: the start-up test expects Cancel to become "ABBRECHEN"
        // once upper-cased and Menu to stay "Menü", while OK has no entry and keeps its key.
        host->reply(u"translations::systemLanguage"_s, u"de"_s);
        host->reply(u"translations::systemTranslations"_s, uR"({"Cancel":"Abbrechen","Menu":"Menü"})"_s);
        // The launcher's home asks for the configurations once it is shown: an
        // object of ID to label, as the host answers it.
        host->reply(u"config::list"_s, u"{}"_s);
    }

private slots:
    void init()
    {
        // Clears what GC cached in a previous test, such as configId, the start-up flag and the
        // desktop override, before MC is bound to the new host's channel.
        GC::resetForTest();
        GC::setDesktopOverride(std::nullopt);
        Translation::systemTranslations.clear();
        Translation::systemLanguage = u"en"_s;
        host = std::make_unique<FakeHost>();
        MC::init(host->uiChannel());
        Toast::instance()->dismiss();
    }
    void cleanup()
    {
        // The window handed to UiThread in runLaterAfterTheFrameOrTheDelay is a local that is gone
        // after that test, so the pointer is cleared before the host is dropped.
        UiThread::setWindow(nullptr);
        host.reset();
    }

    void startsUpInOrderAndMountsTheRoot()
    {
        scriptStartup();
        const ToastLog toasts;
        QQmlApplicationEngine engine;
        waitTask(startUp(host->uiChannel(), &engine));
        // By the time startUp completes, exactly these six calls have been made in this order;
        // config::list is not among them because the home page asks for it only after it is shown.
        QCOMPARE(host->methods(), QStringList({u"gc::isDebug"_s, u"gc::isAppMac"_s, u"brand::name"_s,
                                               u"brand::registration"_s, u"translations::systemLanguage"_s,
                                               u"translations::systemTranslations"_s}));
        QVERIFY(host->waitForLog(u"info"_s, u"Brand customer: DRAVO"_s));
        QCOMPARE(engine.rootObjects().size(), 1);
        auto *window = qobject_cast<QQuickWindow *>(engine.rootObjects().constFirst());
        QVERIFY(window);
        // The title is not the "DRAVO" name the host answered for brand::name.
        QCOMPARE(window->title(), u"Tidemar"_s);
        QVERIFY(AppStyle::instance()->dark());
        // Cancel is translated and upper-cased, Menu is translated as written, and OK has no table
        // entry, so the key itself is shown.
        QCOMPARE(AppStyle::instance()->cancelLabel(), u"ABBRECHEN"_s);
        QCOMPARE(AppStyle::instance()->menuLabel(), u"Menü"_s);
        QCOMPARE(AppStyle::instance()->okLabel(), u"OK"_s);
        QCOMPARE(Translation::systemLanguage, u"de"_s);
        // The launcher's home is shown and gives the start-up signal a second later.
        QVERIFY(window->findChild<QQuickItem *>(u"launcherLogo"_s));
        // The signal is not given by startUp itself; the launcher gives it after a delay, so this
        // waits up to 3000 ms for exactly one call.
        QVERIFY(!GC::isStartupFinished());
        QVERIFY(host->waitForCall(u"gc::setUiStartupFinished"_s, 1, 3000));
        QVERIFY(GC::isStartupFinished());
        QVERIFY(host->waitForCall(u"config::list"_s));

        // The root window carries the toast: a message of the host core shows in it.
        const auto reply = host->callUi(u"messages::show"_s, u"Filter change due"_s);
        // A call made from the host side into the UI must succeed and reach the toast in the root
        // window.
        QCOMPARE(int(reply.kind), int(host::MethodResult::Kind::Success));
        QVERIFY(toasts.waitFor(u"Filter change due"_s));
        auto *toastText = window->findChild<QQuickItem *>(u"toastText"_s);
        QVERIFY(toastText);
        QTRY_VERIFY(toastText->isVisible());
        QTRY_COMPARE(toastText->property("text").toString(), u"Filter change due"_s);
        // A home page built twice scheduled the signal twice: let the second go
        // here rather than into the next test's host.
        QTest::qWait(LauncherScreenState::kStartupDelayMs + 200);
        // Nothing the home page read was refused: the host's message is the only toast.
        QCOMPARE(toasts.texts(), QStringList{u"Filter change due"_s});
    }

    // Two host errors, marked by the error prefix, and two tables that are not an object of
    // strings; each one must abort the start-up.
    void aFailingStepStopsTheStartUp_data()
    {
        QTest::addColumn<QString>("method");
        QTest::addColumn<QString>("reply");
        QTest::newRow("debug flag fails") << u"gc::isDebug"_s << u"__MC_Error__no build info"_s;
        QTest::newRow("brand fails") << u"brand::name"_s << u"__MC_Error__no brand"_s;
        QTest::newRow("table is not an object") << u"translations::systemTranslations"_s << u"[1,2]"_s;
        QTest::newRow("table holds a number") << u"translations::systemTranslations"_s << uR"({"a":1})"_s;
    }
    void aFailingStepStopsTheStartUp()
    {
        QFETCH(QString, method);
        QFETCH(QString, reply);
        scriptStartup();
        host->reply(method, reply);
        QQmlApplicationEngine engine;
        // The error propagates out of startUp, no root window is loaded and the start-up signal is
        // never sent.
        QVERIFY_THROWS_EXCEPTION(VeltranoError, waitTask(startUp(host->uiChannel(), &engine)));
        QVERIFY(engine.rootObjects().isEmpty());
        QVERIFY(!host->methods().contains(u"gc::setUiStartupFinished"_s));
    }

    void onlyTheExactTextTrueCounts_data()
    {
        QTest::addColumn<QString>("reply");
        QTest::addColumn<bool>("flag");
        QTest::newRow("true") << u"true"_s << true;
        QTest::newRow("True") << u"True"_s << false;
        QTest::newRow("1") << u"1"_s << false;
        // A null reply counts as not true, like any text other than "true".
        QTest::newRow("null") << QString() << false;
    }
    void onlyTheExactTextTrueCounts()
    {
        QFETCH(QString, reply);
        QFETCH(bool, flag);
        host->reply(u"gc::isDebug"_s, reply);
        host->reply(u"gc::isAppMac"_s, reply);
        waitTask(GC::init());
        QCOMPARE(GC::isDebug, flag);
        QCOMPARE(GC::isMac, flag);
    }

    void startupSignalIsGivenOnce()
    {
        bool awaited = false;
        // The coroutine starts at once and stays suspended at the co_await until the signal is
        // given; `awaited` is captured by reference and outlives it.
        [](bool &done) -> QCoro::Task<void> {
            co_await GC::startupFinished();
            done = true;
        }(awaited);
        QTest::qWait(10);
        QVERIFY(!awaited);
        GC::setStartupFinished();
        GC::setStartupFinished();
        // Checked with no wait in between: the waiter resumes inside the first setStartupFinished
        // call, and the second call changes nothing.
        QVERIFY(awaited);
        QVERIFY(host->waitForCall(u"gc::setUiStartupFinished"_s));
        // Gives a second host call time to arrive before counting them.
        QTest::qWait(20);
        QCOMPARE(host->count(u"gc::setUiStartupFinished"_s), 1);
        // Once given, waiting costs nothing.
        waitTask(GC::startupFinished(), 100);
    }

    void launcherSchedulesTheSignalOnlyOnce()
    {
        // Two launcher states both run init, but only one host call may follow.
        LauncherScreenState first, second;
        first.init();
        second.init();
        QVERIFY(host->waitForCall(u"gc::setUiStartupFinished"_s, 1, 3000));
        // Waits past the delay plus a margin, so a second scheduled signal would already have
        // arrived.
        QTest::qWait(LauncherScreenState::kStartupDelayMs + 200);
        QCOMPARE(host->count(u"gc::setUiStartupFinished"_s), 1);
    }

    void cachedFacts()
    {
        host->reply(u"gc::configId"_s, u"C-ABCD-EFGH-IJKL"_s);
        host->reply(u"gc::version"_s, u"3.1.0"_s);
        QCOMPARE(waitTask(GC::configId()), u"C-ABCD-EFGH-IJKL"_s);
        QCOMPARE(waitTask(GC::configId()), u"C-ABCD-EFGH-IJKL"_s);
        QCOMPARE(waitTask(GC::version()), u"3.1.0"_s);
        // configId was read twice but the host was asked once: the second read uses the cached
        // value.
        QCOMPARE(host->count(u"gc::configId"_s), 1);
    }

    void openUrl_data()
    {
        QTest::addColumn<bool>("desktop");
        QTest::addColumn<QString>("hostReply");
        QTest::addColumn<QString>("url");
        QTest::addColumn<bool>("opened");
        // On the desktop the host opens the URL, and only the exact reply "true" counts as opened.
        // On a phone the host is not asked, and a scheme nothing handles fails.
        QTest::newRow("desktop, host opens it") << true << u"true"_s << u"https://example.org/a"_s << true;
        QTest::newRow("desktop, host cannot") << true << u"false"_s << u"https://example.org/b"_s << false;
        QTest::newRow("desktop, odd reply") << true << u"TRUE"_s << u"https://example.org/c"_s << false;
        QTest::newRow("phone, nothing opens it") << false << QString() << u"nosuchscheme://x"_s << false;
    }
    void openUrl()
    {
        QFETCH(bool, desktop);
        QFETCH(QString, hostReply);
        QFETCH(QString, url);
        QFETCH(bool, opened);
        GC::setDesktopOverride(desktop);
        host->reply(u"gc::openUrl"_s, hostReply);
        QCOMPARE(waitTask(GC::openUrl(url)), opened);
        // Only the desktop path reaches the host, and it passes the URL unchanged as the argument.
        QCOMPARE(host->count(u"gc::openUrl"_s), desktop ? 1 : 0);
        if (desktop) QCOMPARE(host->calls().constLast().argText, url);
        QVERIFY(host->waitForLog(u"info"_s, u"Opening URL "_s + url));
        // A URL that did not open is shown to the user in the toast, and an opened one shows no
        // toast.
        QCOMPARE(Toast::instance()->shown(), !opened);
        if (!opened) QCOMPARE(Toast::instance()->text(), url);
    }

    void clipboard()
    {
        GC::setDesktopOverride(true);
        host->reply(u"gc::clipboard"_s, u"C-1234"_s);
        waitTask(GC::setClipboard(u"copied"_s));
        QCOMPARE(host->calls().constLast().method, u"gc::setClipboard"_s);
        QCOMPARE(host->calls().constLast().argText, u"copied"_s);
        // The value read back is the host's reply, not the text just set, so the read also goes to
        // the host.
        QCOMPARE(waitTask(GC::getClipboard()), u"C-1234"_s);

        GC::setDesktopOverride(false); // the platform clipboard, no host call
        const int calls = host->calls().size();
        waitTask(GC::setClipboard(u"on the phone"_s));
        QCOMPARE(waitTask(GC::getClipboard()), u"on the phone"_s);
        // With the override off, set and get go through the platform clipboard and no host call is
        // added.
        QCOMPARE(host->calls().size(), calls);
    }

    void runLaterAfterTheFrameOrTheDelay()
    {
        QQuickWindow window;
        window.resize(100, 100);
        UiThread::setWindow(&window);
        int afterFrame = 0;
        int afterZero = 0;
        UiThread::runLater([&] { ++afterFrame; });
        UiThread::runLater([&] { ++afterZero; }, 0);
        QTest::qWait(50);
        QCOMPARE(afterFrame, 0); // nothing drawn yet, and runLater asks for no frame
        window.show();
        QVERIFY(QTest::qWaitFor([&] { return afterFrame == 1 && afterZero == 1; }, 3000));
        // Asks for another frame: a callback without a delay runs after one frame only, not after
        // each.
        window.update();
        QTest::qWait(50);
        QCOMPARE(afterFrame, 1); // once only

        QElapsedTimer clock;
        clock.start();
        qint64 ranAt = -1;
        // With a delay of 100 ms, it has not run after 50 ms and, once run, reports at least 100
        // ms elapsed.
        UiThread::runLater([&] { ranAt = clock.elapsed(); }, 100);
        QTest::qWait(50);
        QCOMPARE(ranAt, -1);
        QVERIFY(QTest::qWaitFor([&] { return ranAt >= 0; }, 2000));
        QVERIFY(ranAt >= 100);
    }

    void uncaughtErrorsAreLoggedAndShownInDebugBuilds()
    {
        // A detached coroutine whose host call fails: the error is logged through the host, and
        // with isDebug false (its state after init) no toast is shown.
        runDetached([]() -> QCoro::Task<void> {
            co_await MC::call(u"x::fails"_s);
        }());
        host->replyError(u"x::fails"_s, u"Broken"_s);
        QVERIFY(host->waitForLog(u"error"_s, u"Broken"_s));
        QVERIFY(!Toast::instance()->shown()); // release build: log only

        // In debug builds the same error also shows as a red toast with white text at the top.
        GC::isDebug = true;
        reportUncaught(std::make_exception_ptr(std::runtime_error("Out of range")));
        QVERIFY(host->waitForLog(u"error"_s, u"Out of range"_s));
        QVERIFY(Toast::instance()->shown());
        QVERIFY(Toast::instance()->atTop());
        QCOMPARE(Toast::instance()->text(), u"Out of range"_s);
        QCOMPARE(Toast::instance()->background(), QColor(Qt::red));
        QCOMPARE(Toast::instance()->foreground(), QColor(Qt::white));
        // Sets the flag back so the tests that follow see a release build.
        GC::isDebug = false;
    }

    void toolkitWarningsGoToTheLogAsErrors()
    {
        // Warnings and critical messages from Qt are logged as errors through the host; the second
        // check shows this also works from a thread that is not the UI thread.
        installToolkitMessageHandler();
        qWarning("binding loop detected");
        QVERIFY(host->waitForLog(u"error"_s, u"binding loop detected"_s));
        // Also from another thread.
        QThread *thread = QThread::create([] { qCritical("from the render thread"); });
        thread->start();
        thread->wait();
        delete thread;
        QVERIFY(host->waitForLog(u"error"_s, u"from the render thread"_s));
        // Removes the handler so that Qt messages in later tests are not logged through this
        // test's host.
        qInstallMessageHandler(nullptr);
    }

    void texts_data()
    {
        QTest::addColumn<QString>("table");
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("p");
        QTest::addColumn<QString>("expected");
        // A missing key returns the key itself. "[[name]]" is replaced by the argument, a
        // translation without a placeholder gets the argument appended after a space, only the
        // first placeholder is replaced, and the argument is inserted literally, so "[[x]] $1" is
        // not expanded again.
        QTest::newRow("missing key") << u"{}"_s << u"Menu"_s << QString() << u"Menu"_s;
        QTest::newRow("placeholder") << u"{}"_s << u"Log out role [[name]]?"_s << u"Admin"_s << u"Log out role Admin?"_s;
        QTest::newRow("no placeholder appends")
            << uR"({"Saved":"Gespeichert"})"_s << u"Saved"_s << u"X"_s << u"Gespeichert X"_s;
        QTest::newRow("second placeholder stays")
            << uR"({"k":"[[a]] und [[b]]"})"_s << u"k"_s << u"1"_s << u"1 und [[b]]"_s;
        QTest::newRow("value taken literally") << u"{}"_s << u"Hi [[n]]"_s << u"[[x]] $1"_s << u"Hi [[x]] $1"_s;
    }
    void texts()
    {
        QFETCH(QString, table);
        QFETCH(QString, key);
        QFETCH(QString, p);
        QFETCH(QString, expected);
        host->reply(u"translations::systemLanguage"_s, u"de"_s);
        host->reply(u"translations::systemTranslations"_s, table);
        waitTask(Translation::init());
        // A null p stands for no argument. TSU is the upper-cased TS, and TS of a null key stays
        // null.
        QCOMPARE(TS(key, p.isNull() ? std::nullopt : std::optional<QString>(p)), expected);
        QCOMPARE(TSU(key, p.isNull() ? std::nullopt : std::optional<QString>(p)), expected.toUpper());
        QVERIFY(TS(QString()).isNull());
    }
};

QTEST_MAIN(TestStartup)
#include "test_startup.moc"
