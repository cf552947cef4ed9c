// The side menu against a scripted host: its entries in every edition, the
// alarm badge, the header, the configuration list, the status dialog's
// polling, the HMI@WEB choice and the contact form's rules and results.
#include "fake_host.h"
#include "menu/drawer.h"
#include "model/alarms.h"
#include "model/app_brand.h"
#include "model/customer.h"
#include "model/gc.h"
#include "ui/icons.h"
#include "utils/mc.h"
#include "utils/updater.h"
#include "wait_task.h"

#include <QSignalSpy>
#include <QtTest>

#include <memory>

using namespace Qt::StringLiterals;

namespace {
// Joins each entry's "title" in menu order, so a whole menu can be checked with one list
// comparison. An entry without a title adds an empty string, because QVariantMap::value returns a
// default QVariant.
QStringList titles(const QVariantList &entries)
{
    QStringList list;
    for (const QVariant &e : entries) list << e.toMap().value(u"title"_s).toString();
    return list;
}

// Returns the first entry whose "key" equals the given key, or an empty map when none does. Later
// value() calls on an empty map read defaults (empty text, false) rather than failing.
QVariantMap entryOf(const QVariantList &entries, const QString &key)
{
    for (const QVariant &e : entries)
        if (e.toMap().value(u"key"_s) == key) return e.toMap();
    return {};
}
} // namespace

// Each test starts from the state that init() sets up: a fresh FakeHost with one reply scripted
// per host method the drawer reads. The drawer, alarms and updater statics are reset, so values
// cached by one test do not carry into the next.
class TestDrawer : public QObject {
    Q_OBJECT
    std::unique_ptr<FakeHost> host;

    // Builds a drawer state of the given type. Unless start is false, it calls init() and waits up
    // to 5 s for two changed signals. On a timeout it returns null, so every caller checks the
    // pointer with QVERIFY before using it.
    std::unique_ptr<VeltranoDrawerState> drawer(VeltranoDrawerState::DrawerType type, bool start = true)
    {
        auto d = std::make_unique<VeltranoDrawerState>();
        d->setDrawerType(type);
        if (start) {
            // The spy has to exist before init() runs. Otherwise any changed signal emitted during
            // init would be missed, and the wait would time out.
            QSignalSpy changed(d.get(), &VeltranoDrawerState::changed);
            d->init();
            // init, then the first refresh.
            if (!QTest::qWaitFor([&] { return changed.count() >= 2; }, 5000)) return nullptr;
        }
        return d;
    }

private Q_SLOTS:
    // Replies set here with reply() stay in force until a test replaces them; replyOnce() replies
    // are consumed in call order. The three config::list keys are in a non-sorted order so the
    // header test can check host order. The third key's empty label makes the list fall back to
    // showing the ID.
    void init()
    {
        host = std::make_unique<FakeHost>();
        // The UI channel must point at the new host before any state object sends a request.
        // Otherwise calls would go to the previous test's destroyed host.
        MC::init(host->uiChannel());
        VeltranoDrawerState::resetForTest();
        Alarms::resetForTest();
        Updater::resetForTest();
        // Brand and customer start as VELTRANO so that every test begins from the same edition
        // unless it sets another.
        AppBrand::setForTest(u"VELTRANO"_s, false);
        Customer::setForTest(u"VELTRANO"_s);
        host->reply(u"gc::version"_s, u"3.1.0"_s);
        host->reply(u"gc::configId"_s, u"C-AAAA-BBBB-CCCC"_s);
        host->reply(u"config::label"_s, u"Home"_s);
        host->reply(u"config::list"_s, u"{\"C-ZZZZ-0000-0001\":\"Office\",\"C-AAAA-BBBB-CCCC\":\"Home\",\"C-0000-0000-0002\":\"\"}"_s);
        host->reply(u"controllers::list"_s, u"[\"p1\",\"p2\"]"_s);
        host->reply(u"alarms::historyAllowed"_s, u"false"_s);
        host->reply(u"house::visibleFloatingScreensInMenu"_s, u"[]"_s);
        host->reply(u"alarms::count"_s, u"0"_s);
        host->reply(u"controllers::connectionStatus"_s, u"All fine"_s);
    }

    // The host is destroyed first. The brand is then restored and the customer cleared, so a later
    // row does not inherit an edition set by this one.
    void cleanup()
    {
        host.reset();
        AppBrand::setForTest(u"VELTRANO"_s, false);
        Customer::setForTest(QString());
    }

    // Each row gives a brand code, the expected launcher titles in order, and whether every entry
    // carries an icon. BRISKO loses the hub entry. The QUENLOR row expects "Language" and no icons
    // at all.
    void launcherEntriesPerEdition_data()
    {
        QTest::addColumn<QString>("brand");
        QTest::addColumn<QStringList>("expected");
        QTest::addColumn<bool>("icons");
        QTest::newRow("default") << u"VELTRANO"_s
                                 << QStringList{u"Manage configurations"_s, u"Application language"_s, u"Demo"_s,
                                                u"Veltrano Hub"_s, u"About app"_s, u"Check for updates"_s}
                                 << true;
        QTest::newRow("Brisko") << u"BRISKO"_s
                                << QStringList{u"Manage configurations"_s, u"Application language"_s, u"Demo"_s,
                                               u"About app"_s, u"Check for updates"_s}
                                << true;
        QTest::newRow("Quenlor") << u"QUENLOR"_s
                                 << QStringList{u"Manage configurations"_s, u"Language"_s, u"Demo"_s, u"About app"_s,
                                                u"Check for updates"_s}
                                 << false;
    }
    void launcherEntriesPerEdition()
    {
        QFETCH(QString, brand);
        QFETCH(QStringList, expected);
        QFETCH(bool, icons);
        AppBrand::setForTest(brand, false);
        // The customer is cleared so that only the brand decides which entries appear.
        Customer::setForTest(QString());
        auto d = drawer(VeltranoDrawerState::LAUNCHER);
        QVERIFY(d);
        QCOMPARE(titles(d->entries()), expected);
        // Every entry's icon must be empty exactly when the row says no icons; a single
        // mismatching entry fails the row.
        for (const QVariant &e : d->entries()) QCOMPARE(e.toMap().value(u"icon"_s).toString().isEmpty(), !icons);
        // The launcher drawer asks nothing about a configuration and has no timer.
        QCOMPARE(host->count(u"config::list"_s), 0);
        QVERIFY(!d->timerActive());
        QVERIFY(d->floatingEntries().isEmpty());
        // The app-info header is expected for every brand in the table except QUENLOR.
        QCOMPARE(d->showAppInfoHeader(), brand != u"QUENLOR"_s);
    }

    // Each row gives customer, brand, whether a controller keeps an alarm history, and whether the
    // HMI@WEB flag is on. History adds "Alarm history" right after "Alarms", and GALLOVINTA adds
    // "User roles" before it. The QUENLOR customer row expects no "Alarm history" even though
    // history is true. It also expects no configuration or contact entries.
    void mainEntriesPerEdition_data()
    {
        QTest::addColumn<QString>("customer");
        QTest::addColumn<QString>("brand");
        QTest::addColumn<bool>("history");
        QTest::addColumn<bool>("hmiWeb");
        QTest::addColumn<QStringList>("expected");
        QTest::newRow("default") << u"VELTRANO"_s << u"VELTRANO"_s << false << false
                                 << QStringList{u"Manage configurations"_s, u"Settings"_s, u"Alarms"_s,
                                                u"Check for updates"_s, u"PLC and communication status"_s, u"Contact us"_s};
        QTest::newRow("history and HMI@WEB") << u"VELTRANO"_s << u"VELTRANO"_s << true << true
                                             << QStringList{u"Manage configurations"_s, u"Settings"_s, u"Alarms"_s,
                                                            u"Alarm history"_s, u"HMI@WEB"_s, u"Check for updates"_s,
                                                            u"PLC and communication status"_s, u"Contact us"_s};
        QTest::newRow("Gallovinta roles") << u"VELTRANO"_s << u"GALLOVINTA"_s << false << false
                                          << QStringList{u"Manage configurations"_s, u"Settings"_s, u"User roles"_s,
                                                         u"Alarms"_s, u"Check for updates"_s,
                                                         u"PLC and communication status"_s, u"Contact us"_s};
        QTest::newRow("Quenlor customer") << u"QUENLOR"_s << u"VELTRANO"_s << true << false
                                          << QStringList{u"Settings"_s, u"Alarms"_s, u"Check for updates"_s,
                                                         u"PLC and communication status"_s};
    }
    void mainEntriesPerEdition()
    {
        QFETCH(QString, customer);
        QFETCH(QString, brand);
        QFETCH(bool, history);
        QFETCH(bool, hmiWeb);
        QFETCH(QStringList, expected);
        AppBrand::setForTest(brand, false);
        Customer::setForTest(customer);
        // The second controller keeps a history: the first "true" ends the questions.
        host->replyOnce(u"alarms::historyAllowed"_s, u"false"_s);
        host->replyOnce(u"alarms::historyAllowed"_s, history ? u"true"_s : u"false"_s);
        // The HMI@WEB flag is set to "no" rather than "false" when off. The row then expects the
        // entry to be hidden for any answer other than "true".
        host->reply(u"theme::hmiWebMenu"_s, hmiWeb ? u"true"_s : u"no"_s);
        auto d = drawer(VeltranoDrawerState::MAIN);
        QVERIFY(d);
        QCOMPARE(titles(d->entries()), expected);
        // controllers::list returns p1 and p2, and p1 always answers "false". So in every row both
        // controllers are asked, and the count is 2 whether or not p2 says "true".
        QCOMPARE(host->count(u"alarms::historyAllowed"_s), 2);
    }

    // Each row gives the alarms::count reply, the expected trailing text, the badge flag and the
    // bell icon's code point. An empty reply expects "-" and the plain bell; "0" the empty bell
    // with no badge; "3" the active bell with a badge.
    void alarmBadge_data()
    {
        QTest::addColumn<QString>("answer");
        QTest::addColumn<QString>("trailing");
        QTest::addColumn<bool>("badge");
        QTest::addColumn<int>("bell");
        QTest::newRow("before a count") << QString() << u"-"_s << false << int(Icons::notifications);
        QTest::newRow("no alarms") << u"0"_s << u"0"_s << false << int(Icons::notifications_none);
        QTest::newRow("three alarms") << u"3"_s << u"3"_s << true << int(Icons::notifications_active);
    }
    void alarmBadge()
    {
        QFETCH(QString, answer);
        QFETCH(QString, trailing);
        QFETCH(bool, badge);
        QFETCH(int, bell);
        host->reply(u"alarms::count"_s, answer);
        auto d = drawer(VeltranoDrawerState::MAIN);
        QVERIFY(d);
        const QVariantMap alarms = entryOf(d->entries(), u"alarms"_s);
        QCOMPARE(alarms.value(u"trailing"_s).toString(), trailing);
        QCOMPARE(alarms.value(u"badge"_s).toBool(), badge);
        // Entries store icons as text, so the expected code point is turned into its string before
        // comparing.
        QCOMPARE(alarms.value(u"icon"_s).toString(), Icons::fromCodePoint(char32_t(bell)));
    }

    void headerAndConfigurationList()
    {
        auto d = drawer(VeltranoDrawerState::MAIN);
        QVERIFY(d);
        // The header shows the loaded configuration's label, taken from config::label, as title.
        // The ID from gc::configId is the subtitle.
        QCOMPARE(d->configTitle(), u"Home"_s);
        QCOMPARE(d->configSubtitle(), u"C-AAAA-BBBB-CCCC"_s);
        QVERIFY(!d->expanded());
        d->tapHeader();
        QVERIFY(d->expanded());
        const QVariantList configs = d->configEntries();
        // There is one entry per key in config::list, and the loaded configuration is included.
        QCOMPARE(configs.size(), 3);
        // In the host's order; the loaded one cannot be chosen; no label shows the ID.
        QCOMPARE(configs[0].toMap().value(u"id"_s).toString(), u"C-ZZZZ-0000-0001"_s);
        // Index 1 is the ID that gc::configId returns, so it is the only disabled entry.
        QCOMPARE(configs[1].toMap().value(u"enabled"_s).toBool(), false);
        QCOMPARE(configs[0].toMap().value(u"enabled"_s).toBool(), true);
        // The third configuration has an empty label, so its title falls back to its ID and
        // hasLabel is false.
        QCOMPARE(configs[2].toMap().value(u"title"_s).toString(), u"C-0000-0000-0002"_s);
        QCOMPARE(configs[2].toMap().value(u"hasLabel"_s).toBool(), false);
        d->tapHeader();
        QVERIFY(!d->expanded());
        // Long press copies the ID and says so.
        d->longPressHeader();
        QVERIFY(host->waitForLog(u"info"_s, u"Config ID copied to clipboard"_s));
    }

    // In the launcher, neither a tap nor a long press on the header does anything. The 50 ms wait
    // gives any asynchronous log time to arrive before checking that none mentions "copied".
    void launcherHeaderIgnoresTaps()
    {
        auto d = drawer(VeltranoDrawerState::LAUNCHER);
        QVERIFY(d);
        d->tapHeader();
        QVERIFY(!d->expanded());
        d->longPressHeader();
        QTest::qWait(50);
        QVERIFY(!host->logs(u"info"_s).join(u'\n').contains(u"copied"_s));
    }

    void floatingScreensOfTheMenu()
    {
        // Two floating screens come back. Each replyOnce reply is used once in call order, so f1
        // gets the first name and f2 the second, both for the name and for its translation.
        host->reply(u"house::visibleFloatingScreensInMenu"_s, u"[\"f1\",\"f2\"]"_s);
        host->replyOnce(u"topologyItem::name"_s, u"Garden"_s);
        host->replyOnce(u"topologyItem::name"_s, u"Garage"_s);
        // Names go through the configuration's translation.
        host->replyOnce(u"translations::config"_s, u"Garden"_s);
        host->replyOnce(u"translations::config"_s, u"Garage"_s);
        auto d = drawer(VeltranoDrawerState::MAIN);
        QVERIFY(d);
        const QVariantList floating = d->floatingEntries();
        QCOMPARE(floating.size(), 2);
        QCOMPARE(floating[0].toMap().value(u"name"_s).toString(), u"Garden"_s);
        QCOMPARE(floating[1].toMap().value(u"id"_s).toString(), u"f2"_s);
    }

    // Calls to alarms::count serve as a tick counter: each new call shows that the menu timer has
    // fired once more. Each wait allows up to 3 s, longer than a tick.
    void statusPolledOnlyWhileDialogOpen()
    {
        auto d = drawer(VeltranoDrawerState::MAIN);
        QVERIFY(d);
        QVERIFY(d->timerActive());
        // A tick without the dialog reads the menu, not the status.
        const int alarmCalls = host->count(u"alarms::count"_s);
        QVERIFY(QTest::qWaitFor([&] { return host->count(u"alarms::count"_s) > alarmCalls; }, 3000));
        QCOMPARE(host->count(u"controllers::connectionStatus"_s), 0);
        QSignalSpy dialogs(d.get(), &VeltranoDrawerState::openDialog);
        // waitTask runs the returned task to its end. By then openDialog must have been emitted
        // once, with "status", and the first status text must already be read.
        waitTask(d->showConnectionStatus());
        QCOMPARE(dialogs.count(), 1);
        QCOMPARE(dialogs.first().first().toString(), u"status"_s);
        QCOMPARE(d->connectionStatus(), u"All fine"_s);
        // Until details are asked for, every status request passes "false", which is the short
        // form.
        for (const auto &c : host->calls())
            if (c.method == u"controllers::connectionStatus"_s) QCOMPARE(c.argText, u"false"_s);
        // While open the timer re-reads it; "Details" switches to the long form.
        QVERIFY(host->waitForCall(u"controllers::connectionStatus"_s, 2, 3000));
        // The reply is changed before details are requested, so the next timed read returns the
        // long text the wait looks for.
        host->reply(u"controllers::connectionStatus"_s, u"PLC p1: connected"_s);
        d->requestStatusDetails();
        QVERIFY(d->statusDetails());
        QVERIFY(QTest::qWaitFor([&] { return d->connectionStatus() == u"PLC p1: connected"_s; }, 3000));
        QStringList args;
        for (const auto &c : host->calls())
            if (c.method == u"controllers::connectionStatus"_s) args << c.argText;
        // The most recent status call must pass "true", the long form set by requestStatusDetails.
        QCOMPARE(args.last(), u"true"_s);
        d->statusDialogClosed();
        // The short wait lets an in-flight read finish before "after" is taken. One further tick
        // must then add no status call.
        QTest::qWait(50);
        const int after = host->count(u"controllers::connectionStatus"_s);
        const int ticks = host->count(u"alarms::count"_s);
        QVERIFY(QTest::qWaitFor([&] { return host->count(u"alarms::count"_s) > ticks; }, 3000));
        QCOMPARE(host->count(u"controllers::connectionStatus"_s), after);
    }

    // A host error during a refresh is logged as a warning that carries the error text. Replying
    // normally again, the test then expects another call on a later tick, so the timer keeps
    // running after a failed refresh.
    void refreshErrorKeepsTimer()
    {
        auto d = drawer(VeltranoDrawerState::MAIN);
        QVERIFY(d);
        host->replyError(u"house::visibleFloatingScreensInMenu"_s, u"broken"_s);
        QVERIFY(host->waitForLog(u"warn"_s, u"Drawer refresh error: broken"_s));
        host->reply(u"house::visibleFloatingScreensInMenu"_s, u"[]"_s);
        const int before = host->count(u"house::visibleFloatingScreensInMenu"_s);
        QVERIFY(host->waitForCall(u"house::visibleFloatingScreensInMenu"_s, before + 1, 3000));
        QVERIFY(d->timerActive());
    }

    void hmiWebSingleAddressOpensAtOnce()
    {
        auto d = drawer(VeltranoDrawerState::MAIN);
        QVERIFY(d);
        QSignalSpy dialogs(d.get(), &VeltranoDrawerState::openDialog);
        // With a single address, showHmiWebDialog opens it directly and logs it, without emitting
        // openDialog.
        host->reply(u"controllers::initializedUrls"_s, u"{\"PLC\":\"http://192.168.1.20/\"}"_s);
        waitTask(d->showHmiWebDialog());
        QCOMPARE(dialogs.count(), 0);
        QVERIFY(host->waitForLog(u"info"_s, u"Opening URL http://192.168.1.20/"_s));
        // With two addresses the dialog opens. Its rows follow the host's JSON order, "B" before
        // "A", not sorted by name.
        host->reply(u"controllers::initializedUrls"_s, u"{\"B\":\"http://10.0.0.2/\",\"A\":\"http://10.0.0.1/\"}"_s);
        waitTask(d->showHmiWebDialog());
        QCOMPARE(dialogs.count(), 1);
        QCOMPARE(dialogs.first().first().toString(), u"hmiWeb"_s);
        const QVariantList rows = d->hmiWebEntries();
        QCOMPARE(rows.size(), 2);
        QCOMPARE(rows[0].toMap().value(u"name"_s).toString(), u"B"_s); // host order
        QCOMPARE(rows[0].toMap().value(u"subtitle"_s).toString(), u"http://10.0.0.2/"_s);
        // Not an object: an error, no dialog.
        host->reply(u"controllers::initializedUrls"_s, u"[1]"_s);
        // An answer that is a JSON array rather than an object throws VeltranoError through
        // waitTask. No further dialog is emitted.
        QVERIFY_THROWS_EXCEPTION(VeltranoError, waitTask(d->showHmiWebDialog()));
        QCOMPARE(dialogs.count(), 1);
    }

    // Under BRISKO, showDemoDialog loads that brand's demo configuration at once and logs it.
    // Under VELTRANO it opens the chooser instead, which offers three demo configurations.
    void brandEditionOpensItsDemo()
    {
        AppBrand::setForTest(u"BRISKO"_s, false);
        auto d = drawer(VeltranoDrawerState::LAUNCHER);
        QVERIFY(d);
        QSignalSpy dialogs(d.get(), &VeltranoDrawerState::openDialog);
        d->showDemoDialog();
        QCOMPARE(dialogs.count(), 0);
        QVERIFY(host->waitForLog(u"info"_s, u"Loading demo "_s + AppBrand::demoConfig()));
        AppBrand::setForTest(u"VELTRANO"_s, false);
        d->showDemoDialog();
        QCOMPARE(dialogs.count(), 1);
        QCOMPARE(VeltranoDrawerState::demoConfigs().size(), 3);
    }

    // Each row gives the contact-me-back flag, e-mail, phone, message, whether the brand is a
    // portal-registered QUENLOR, and the expected validation error, empty when the form is valid.
    // A message of only spaces counts as empty. When contact is requested, a blank e-mail with no
    // phone fails, while either field on its own is enough. The registered row passes with both
    // fields empty.
    void contactFormRules_data()
    {
        QTest::addColumn<bool>("contactMeBack");
        QTest::addColumn<QString>("email");
        QTest::addColumn<QString>("phone");
        QTest::addColumn<QString>("message");
        QTest::addColumn<bool>("quenlorRegistration");
        QTest::addColumn<QString>("error");
        QTest::newRow("empty message") << false << u""_s << u""_s << u"  "_s << false << u"Please enter a message"_s;
        QTest::newRow("contact without a way back") << true << u" "_s << u""_s << u"Hi"_s << false
                                                    << u"Please enter a valid e-mail or phone"_s;
        QTest::newRow("contact by phone") << true << u""_s << u"+49 1"_s << u"Hi"_s << false << u""_s;
        QTest::newRow("contact by e-mail") << true << u"a@b.c"_s << u""_s << u"Hi"_s << false << u""_s;
        QTest::newRow("no contact") << false << u""_s << u""_s << u"Hi"_s << false << u""_s;
        QTest::newRow("portal user needs neither") << true << u""_s << u""_s << u"Hi"_s << true << u""_s;
    }
    void contactFormRules()
    {
        QFETCH(bool, contactMeBack);
        QFETCH(QString, email);
        QFETCH(QString, phone);
        QFETCH(QString, message);
        QFETCH(bool, quenlorRegistration);
        QFETCH(QString, error);
        // The second argument true marks the registered case; cleanup resets the brand afterwards.
        if (quenlorRegistration) AppBrand::setForTest(u"QUENLOR"_s, true);
        ContactForm form;
        form.setTexts(contactMeBack, u"Ann"_s, email, phone, message);
        // validate() returns the error text, or an empty string when the form may be sent.
        QCOMPARE(form.validate(), error);
        // Both feedback methods answer "true", so a valid row succeeds whichever method the form
        // chooses.
        host->reply(u"gc::feedback"_s, u"true"_s);
        host->reply(u"gc::feedbackWithReply"_s, u"true"_s);
        QSignalSpy sent(&form, &ContactForm::sent);
        // On a validation error, sendTask resolves to false. It then emits no sent, logs the error
        // as a warning and makes no feedback call to the host.
        const bool ok = waitTask(form.sendTask());
        QCOMPARE(ok, error.isEmpty());
        QCOMPARE(sent.count(), error.isEmpty() ? 1 : 0);
        if (!error.isEmpty()) {
            QVERIFY(host->waitForLog(u"warn"_s, error));
            QCOMPARE(host->count(u"gc::feedback"_s) + host->count(u"gc::feedbackWithReply"_s), 0);
        }
    }

    void contactFormSends()
    {
        ContactForm form;
        // With contact-me-back set, every field is trimmed, so " Hello \n" becomes "Hello". The
        // arguments go in the order name, e-mail, phone, message, and a null phone is sent as an
        // empty string.
        form.setTexts(true, u" Ann "_s, u"a@b.c "_s, QString(), u" Hello \n"_s);
        host->reply(u"gc::feedbackWithReply"_s, u"true"_s);
        QVERIFY(waitTask(form.sendTask()));
        const FakeHost::Call call = host->calls().last();
        QCOMPARE(call.method, u"gc::feedbackWithReply"_s);
        QCOMPARE(call.args, (QStringList{u"Ann"_s, u"a@b.c"_s, u""_s, u"Hello"_s}));
        QVERIFY(host->waitForLog(u"info"_s, u"Thank you for your feedback"_s));
        // Without contact-me-back, gc::feedback is called with the message alone; name and e-mail
        // are left out.
        form.setTexts(false, u"Ann"_s, u"a@b.c"_s, QString(), u"Only this"_s);
        host->reply(u"gc::feedback"_s, u"true"_s);
        QVERIFY(waitTask(form.sendTask()));
        QCOMPARE(host->calls().last().method, u"gc::feedback"_s);
        QCOMPARE(host->calls().last().args, (QStringList{u"Only this"_s}));
    }

    // The rows cover an answer other than "true" and a host error; both must count as a failed
    // send.
    void contactFormFailureKeepsTexts_data()
    {
        QTest::addColumn<bool>("hostError");
        QTest::newRow("answer other than true") << false;
        QTest::newRow("host error") << true;
    }
    void contactFormFailureKeepsTexts()
    {
        QFETCH(bool, hostError);
        ContactForm form;
        // The empty braces give empty name, e-mail and phone. With contact-me-back false, only the
        // message matters.
        form.setTexts(false, {}, {}, {}, u"Hello"_s);
        if (hostError) host->replyError(u"gc::feedback"_s, u"offline"_s);
        else host->reply(u"gc::feedback"_s, u"false"_s);
        QSignalSpy sent(&form, &ContactForm::sent);
        QVERIFY(!waitTask(form.sendTask()));
        QCOMPARE(sent.count(), 0);
        // After a failure the form is no longer sending, and the message stays in place so it can
        // be sent again.
        QVERIFY(!form.sending());
        QCOMPARE(form.property("message").toString(), u"Hello"_s);
        QVERIFY(host->waitForLog(u"warn"_s, u"Feedback not sent"_s));
    }

    void portalUserFillsEmail()
    {
        AppBrand::setForTest(u"QUENLOR"_s, true);
        // This reply stays set for the rest of the test, including the VELTRANO form below.
        host->reply(u"prv::user"_s, u"me@portal.example"_s);
        ContactForm form;
        // initTask puts the portal user into the e-mail field only for the registered QUENLOR
        // brand. The plain form's field stays empty even though the host would answer.
        waitTask(form.initTask());
        QCOMPARE(form.property("email").toString(), u"me@portal.example"_s);
        AppBrand::setForTest(u"VELTRANO"_s, false);
        ContactForm plain;
        waitTask(plain.initTask());
        QVERIFY(plain.property("email").toString().isEmpty());
    }
};

QTEST_MAIN(TestDrawer)
#include "test_drawer.moc"
