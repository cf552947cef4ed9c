// The settings pages on the demo host: the rows of the main page by brand and
// house, the language page's subtitles and the location after its dialog,
// the about pages with the house's additional rows and their children, the
// libraries with their licence names, the roles page before and after a
// login (a wrong password refused and the dialog kept), and the PLC time
// dialog's lines going on from the reading it was given.
#include "demo_session.h"
#include "qml_view.h"
#include "tile_views.h"
#include "toast_log.h"
#include "wait_task.h"
#include "wait_until.h"

#include "model/app_brand.h"
#include "model/customer.h"
#include "settings/about_settings.h"
#include "settings/location_settings.h"
#include "settings/plc_settings.h"
#include "settings/role_settings.h"
#include "settings/settings_screen.h"
#include "utils/translation.h"

#include <QDateTime>
#include <QTimeZone>
#include "ui/icons.h"
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

using namespace Qt::StringLiterals;

namespace {
const QString kDark = u"C-DEMO-VELT-R001"_s;

QStringList column(const SettingsScreenState &state, const char *field)
{
    QStringList out;
    for (const QVariant &row : state.items()) out.append(row.toMap().value(QLatin1String(field)).toString());
    return out;
}

std::unique_ptr<SettingsScreenState> page(const QString &route)
{
    auto state = std::make_unique<SettingsScreenState>();
    state->setRoute(route);
    waitTask(state->initTask());
    return state;
}
} // namespace

class TestSettings : public QObject {
    Q_OBJECT

private:
    std::unique_ptr<QTemporaryDir> dir; // each case starts with a store of its own
    std::unique_ptr<DemoSession> demo;

private Q_SLOTS:
    void init()
    {
        dir = std::make_unique<QTemporaryDir>();
        demo = std::make_unique<DemoSession>(dir->path());
        demo->startApp();
        RoleSettings::reset();
        AboutSettings::reset();
        MC::clearCache();
    }
    void cleanup()
    {
        AppBrand::setForTest(u"VELTRANO"_s, false);
        Customer::setForTest(QString());
        demo.reset();
        dir.reset();
    }

    void mainPage_data()
    {
        QTest::addColumn<QString>("config");
        QTest::addColumn<QString>("brand");
        QTest::addColumn<QString>("customer");
        QTest::addColumn<QStringList>("titles");
        const QStringList all{u"Language and location"_s, u"Connection"_s, u"Veltrano Hub"_s, u"User roles"_s, u"About app"_s};
        QTest::newRow("a house with a hub") << kDark << u"VELTRANO"_s << QString() << all;
        QTest::newRow("a house without hub") << u"C-DEMO-VELT-R003"_s << u"VELTRANO"_s << QString()
                                             << QStringList{u"Language and location"_s, u"Connection"_s, u"User roles"_s, u"About app"_s};
        QTest::newRow("Quenlor customer: no hub") << kDark << u"VELTRANO"_s << u"QUENLOR"_s
                                                  << QStringList{u"Language and location"_s, u"Connection"_s, u"User roles"_s, u"About app"_s};
        QTest::newRow("Gallovinta edition: roles in the drawer") << kDark << u"GALLOVINTA"_s << QString()
                                                                 << QStringList{u"Language and location"_s, u"Connection"_s, u"Veltrano Hub"_s, u"About app"_s};
    }
    void mainPage()
    {
        QFETCH(QString, config);
        QFETCH(QString, brand);
        QFETCH(QString, customer);
        QFETCH(QStringList, titles);
        QVERIFY(demo->loadHouse(config));
        AppBrand::setForTest(brand, false);
        if (!customer.isNull()) Customer::setForTest(customer);
        auto state = page(u"/settings"_s);
        QCOMPARE(state->title(), u"Settings"_s);
        QCOMPARE(column(*state, "title"), titles);
        QVERIFY(!state->loading());
        for (const QVariant &row : state->items()) QVERIFY(row.toMap().value(u"tappable"_s).toBool());
    }

    void languagePageAndLocation()
    {
        QVERIFY(demo->loadHouse(kDark));
        waitTask(MC::call(u"translations::setConfigLanguage"_s, u"de"_s));
        auto state = page(u"/settings/language"_s);
        QCOMPARE(state->title(), u"Language and location"_s);
        QCOMPARE(column(*state, "title"), (QStringList{u"Application language"_s, u"Configuration language"_s, u"Location"_s}));
        QCOMPARE(column(*state, "subtitle"), (QStringList{u"[en] English"_s, u"[de] Deutsch"_s, u""_s}));
        // The location dialog's "OK" sends the text as typed and the page shows it when built again.
        LocationDialogState dialog(u""_s);
        QSignalSpy done(&dialog, &LocationDialogState::done);
        waitTask(dialog.confirmTask(u"Vienna, AT "_s));
        QCOMPARE(done.size(), 1);
        waitTask(state->initTask());
        QCOMPARE(column(*state, "subtitle").at(2), u"Vienna, AT"_s); // the demo host keeps it trimmed
        // An empty text asks the host to find the place itself.
        waitTask(dialog.confirmTask(u""_s));
        waitTask(state->initTask());
        QCOMPARE(column(*state, "subtitle").at(2), u""_s);
    }

    void aboutPages()
    {
        QVERIFY(demo->loadHouse(kDark));
        auto about = page(u"/settings/about"_s);
        QCOMPARE(about->title(), u"About app"_s);
        QCOMPARE(column(*about, "title"), (QStringList{u"Veltrano App"_s, u"Libraries and data"_s,
                                                       u"Please read and accept the licence agreement of the demo."_s,
                                                       u"Your installer"_s, u"Plant data"_s}));
        QCOMPARE(column(*about, "subtitle").at(0), u"v0.1.0"_s);
        QCOMPARE(column(*about, "subtitle").at(3), u"Heat and Home Ltd., 0123 456 789"_s);
        QCOMPARE(column(*about, "subtitle").at(4), u""_s); // an empty subtitle shows none
        // The application row does nothing; a row without children neither; one with children opens them.
        QCOMPARE(column(*about, "tappable"), (QStringList{u"false"_s, u"true"_s, u"true"_s, u"false"_s, u"true"_s}));
        // An icon the house has as a resource leads the row as that picture.
        QCOMPARE(column(*about, "resource").at(4), u"settings"_s);

        auto children = page(u"/settings/about/1"_s);
        QCOMPARE(children->title(), u"Plant data"_s);
        QCOMPARE(column(*children, "title"), (QStringList{u"Heat pump"_s, u"Solar"_s, u"Battery"_s}));
        QCOMPARE(column(*children, "tappable"), (QStringList{u"false"_s, u"false"_s, u"false"_s}));

        // A route past the rows the house has shows nothing, and no loading bar for good.
        auto missing = page(u"/settings/about/7"_s);
        QVERIFY(!missing->loading());
        QVERIFY(missing->items().isEmpty());
    }

    // Before any house: the launcher's about page has the application and libraries rows only.
    void aboutPageInTheLauncher()
    {
        auto about = page(u"/settings/about"_s);
        QCOMPARE(column(*about, "title"), (QStringList{u"Veltrano App"_s, u"Libraries and data"_s}));
    }

    void libraries()
    {
        auto libraries = page(u"/settings/about/libraries"_s);
        QCOMPARE(libraries->title(), u"Libraries and data"_s);
        const QStringList titles = column(*libraries, "title");
        QVERIFY2(titles.contains(u"QCoro"_s) && titles.contains(u"libzip"_s), qPrintable(titles.join(u", ")));
        const qsizetype qcoro = titles.indexOf(u"QCoro"_s);
        QCOMPARE(column(*libraries, "subtitle").at(qcoro), u"2021-2022, Daniel Vrátil <dvratil@kde.org>\nMIT License"_s);
        const QVariantMap row = libraries->items().at(qcoro).toMap();
        QVERIFY(row.value(u"tappable"_s).toBool());
    }

    void rolesPageAndLogin()
    {
        QVERIFY(demo->loadHouse(kDark));
        auto roles = page(u"/settings/roles"_s);
        QCOMPARE(roles->title(), u"User roles"_s);
        QCOMPARE(column(*roles, "title"), (QStringList{u"Guest"_s, u"Owner"_s, u"Service technician"_s}));
        QCOMPARE(column(*roles, "subtitle"), (QStringList{u"Not logged in"_s, u"Not logged in"_s, u"Not logged in"_s}));

        const QList<Role> list = RoleSettings::roles();
        QCOMPARE(list.size(), 3);
        ToastLog toasts;
        // A wrong password: the error toast, and the dialog stays.
        RoleDialogState owner(list.at(1));
        QVERIFY(owner.needsPassword());
        QCOMPARE(owner.hint(), u"Enter password for Owner"_s);
        QSignalSpy ownerDone(&owner, &RoleDialogState::done);
        waitTask(owner.confirmTask(u"owner2024"_s));
        QCOMPARE(ownerDone.size(), 0);
        QVERIFY(!owner.changed());
        QVERIFY(toasts.waitFor(u"Wrong password for role Owner"_s));
        waitTask(owner.confirmTask(u"Owner2024"_s));
        QCOMPARE(ownerDone.size(), 1);
        QVERIFY(owner.changed());
        QVERIFY(toasts.waitFor(u"Role Owner logged in"_s));

        // A role without password logs in with the empty text and shows no field.
        RoleDialogState guest(list.at(0));
        QVERIFY(!guest.needsPassword());
        QCOMPARE(guest.message(), u"Log in?"_s);
        waitTask(guest.confirmTask(u"typed anyway"_s));
        QVERIFY(guest.changed());

        waitTask(roles->initTask());
        QCOMPARE(column(*roles, "subtitle"), (QStringList{u"Logged in without a password"_s, u"Logged in"_s, u"Not logged in"_s}));
        QCOMPARE(column(*roles, "icon").at(1), Icons::fromCodePoint(Icons::person));

        // Logged in: the dialog asks to log out.
        RoleDialogState out(RoleSettings::roles().at(1));
        QCOMPARE(out.message(), u"Log out role Owner?"_s);
        waitTask(out.confirmTask(QString()));
        waitTask(roles->initTask());
        QCOMPARE(column(*roles, "subtitle").at(1), u"Not logged in"_s);
    }

    void alarmPages_data()
    {
        QTest::addColumn<QString>("config");
        QTest::addColumn<QString>("route");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QStringList>("rows");
        QTest::addColumn<bool>("closes");
        QTest::newRow("current alarms of two controllers") << kDark << u"/alarms/current"_s << u"Alarms"_s
                                                           << QStringList{u"Heat pump"_s, u"Home controller"_s} << false;
        QTest::newRow("history of two controllers") << kDark << u"/alarms/history"_s << u"Alarm history"_s
                                                    << QStringList{u"Heat pump"_s, u"Home controller"_s} << false;
        // The boiler keeps no history: one row, and the page gives way to its screen.
        QTest::newRow("history of one controller") << u"C-DEMO-VELT-R002"_s << u"/alarms/history"_s << u"Alarm history"_s
                                                   << QStringList{u"Apartment controller"_s} << true;
    }
    void alarmPages()
    {
        QFETCH(QString, config);
        QFETCH(QString, route);
        QFETCH(QString, title);
        QFETCH(QStringList, rows);
        QFETCH(bool, closes);
        QVERIFY(demo->loadHouse(config));
        auto state = std::make_unique<SettingsScreenState>();
        state->setRoute(route);
        QSignalSpy closed(state.get(), &SettingsScreenState::closeRequested);
        waitTask(state->initTask());
        QCOMPARE(state->title(), title);
        QCOMPARE(column(*state, "title"), rows);
        QCOMPARE(closed.size(), closes ? 1 : 0);
        // The bell by the controller's count: none yet, none at all, or ringing.
        for (const QString &icon : column(*state, "icon"))
            QVERIFY(icon == Icons::fromCodePoint(Icons::notifications_none) || icon == Icons::fromCodePoint(Icons::notifications_active));
    }

    void plcTimeLines_data()
    {
        QTest::addColumn<qint64>("plcTime");
        QTest::addColumn<qint64>("readTime");
        QTest::addColumn<qint64>("now");
        QTest::addColumn<QString>("controller");
        const qint64 noon = QDateTime(QDate(2026, 3, 1), QTime(12, 0), QTimeZone::utc()).toMSecsSinceEpoch();
        QTest::newRow("epoch read now") << qint64(0) << noon << noon << u"January 1, 1970\n00:00:00"_s;
        QTest::newRow("three seconds on") << qint64(0) << noon << noon + 3000 << u"January 1, 1970\n00:00:03"_s;
        QTest::newRow("not read") << qint64(-1) << noon << noon << u"--:--:--"_s;
        QTest::newRow("invalid") << qint64(-2) << noon << noon << u"Time invalid!"_s;
    }
    void plcTimeLines()
    {
        QFETCH(qint64, plcTime);
        QFETCH(qint64, readTime);
        QFETCH(qint64, now);
        QFETCH(QString, controller);
        const QString text = PlcTimeDialogState::textAt(plcTime, readTime, now, u"en"_s);
        const QStringList parts = text.split(u"\n\n\U0001F847\n\n"_s);
        QCOMPARE(parts.size(), 2);
        QCOMPARE(parts.at(0), controller);
        const QDateTime local = QDateTime::fromMSecsSinceEpoch(now);
        QCOMPARE(parts.at(1), QLocale(u"en"_s).toString(local, u"MMMM d, yyyy"_s) + u'\n' + local.toString(u"HH:mm:ss"_s));
    }

    // The dialog redraws by the phone's clock and "Change" sets the controller's clock.
    void plcTimeChange()
    {
        QVERIFY(demo->loadHouse(kDark));
        const qint64 before = waitTask(MC::call(u"controller::time"_s, u"home"_s)).toLongLong();
        QVERIFY(QDateTime::currentMSecsSinceEpoch() - before > 1300'000); // the house's clock runs late
        qint64 phone = 1'000'000;
        PlcTimeDialogState dialog(u"home"_s, 0, 1'000'000);
        dialog.setClock([&phone] { return phone; });
        QVERIFY(dialog.text().startsWith(u"January 1, 1970\n00:00:00"_s));
        phone += 61'000;
        QVERIFY(waitUntil([&] { return dialog.text().startsWith(u"January 1, 1970\n00:01:01"_s); }, 3000));
        QSignalSpy done(&dialog, &PlcTimeDialogState::done);
        waitTask(dialog.changeTask());
        QCOMPARE(done.size(), 1);
        const qint64 after = waitTask(MC::call(u"controller::time"_s, u"home"_s)).toLongLong();
        QVERIFY(qAbs(QDateTime::currentMSecsSinceEpoch() - after) < 5000);
    }
};

QTEST_MAIN(TestSettings)
#include "test_settings.moc"
