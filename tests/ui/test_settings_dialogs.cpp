// The settings dialogs against a scripted host, by what they send: the
// language dialogs (an unchanged language sends nothing; a new one is set and
// logged; the Quenlor rows and the short title), the role dialog (cancelled,
// or refused and then cancelled, reloads nothing; a login reloads what the
// roles may do), the location sent as typed, and the PLC time "Change".
#include "test_widgets_fixture.h"

#include "qml_view.h"
#include "tile_views.h"
#include "wait_task.h"

#include "model/app_brand.h"
#include "model/customer.h"
#include "settings/language_settings.h"
#include "settings/location_settings.h"
#include "settings/plc_settings.h"
#include "settings/role_settings.h"
#include "utils/error_report.h"

#include <QtTest>

using namespace Qt::StringLiterals;

namespace {
const QString kLanguages = uR"([["en","English","English"],["de","German","Deutsch"]])"_s;
} // namespace

// Each case gets a new scripted host and window from init, while the QML engine is made once for
// all cases; cleanup drops the window before putting brand and customer back to their defaults, so
// the next case starts with no popup left over.
class TestSettingsDialogs : public QObject {
    Q_OBJECT

private:
    // The scripted host: answers are set with setAny, and its recorded calls and logs are read
    // back to check what each dialog sent.
    std::unique_ptr<ItemHost> host;
    std::unique_ptr<QQmlEngine> engine;
    std::unique_ptr<QQuickWindow> window;

    // The window's content item, passed to each dialog as the item it opens over.
    QQuickItem *context() const { return window->contentItem(); }

    // Waits for the dialog, then presses the footer button `button`.
    bool press(const QString &dialog, const QString &button)
    {
        // The popup pointer is assigned inside the waited lambda so the one found survives the
        // wait; a false return lets the caller's QVERIFY fail instead of using a null popup.
        QObject *popup = nullptr;
        if (!waitUntil([&] { return (popup = view::openPopup(dialog)) != nullptr; })) return false;
        QQuickItem *item = view::footerItem(popup, button);
        if (!item) return false;
        // The tap is sent only once the button is enabled, so a button that turns on later is not
        // pressed too early.
        if (!waitUntil([&] { return item->isEnabled(); })) return false;
        view::tap(window.get(), item);
        return true;
    }

    // Reads the popup's "state" property as a QObject and casts it to the expected type; a missing
    // property or another type gives null, which each caller checks with QVERIFY.
    template <typename State> State *stateOf(const QString &dialog)
    {
        QObject *popup = nullptr;
        if (!waitUntil([&] { return (popup = view::openPopup(dialog)) != nullptr; })) return nullptr;
        return qobject_cast<State *>(popup->property("state").value<QObject *>());
    }

private Q_SLOTS:
    void initTestCase() { engine = view::makeEngine(); }
    void init()
    {
        host = ItemHost::start();
        MC::clearCache();
        window = view::makeWindow(*engine, "import QtQuick\nWindow { visible: true; width: 420; height: 700 }");
        QVERIFY(window);
    }
    void cleanup()
    {
        window.reset();
        AppBrand::setForTest(u"VELTRANO"_s, false);
        Customer::setForTest(QString());
    }

    void appLanguage_data()
    {
        QTest::addColumn<QString>("choice");
        QTest::addColumn<bool>("sent");
        // "en" is the same as the host's systemLanguage set in the test, so choosing it must send
        // nothing and log no change.
        QTest::newRow("the language already set") << u"en"_s << false;
        QTest::newRow("another language") << u"de"_s << true;
    }
    void appLanguage()
    {
        QFETCH(QString, choice);
        QFETCH(bool, sent);
        host->setAny(u"translations::systemLanguages"_s, kLanguages);
        host->setAny(u"translations::systemLanguage"_s, u"en"_s);
        bool finished = false;
        // The coroutine gets the item and flag as parameters rather than captures, because a
        // temporary lambda's captures are gone once the coroutine first suspends, while its
        // parameters are kept in the coroutine frame.
        runDetached([](QQuickItem *c, bool *finished) -> QCoro::Task<void> {
            co_await LanguageSettings::showAppLanguageDialog(c);
            *finished = true;
        }(context(), &finished));
        auto *state = stateOf<LanguageDialogState>(u"languageDialog"_s);
        QVERIFY(state);
        QCOMPARE(state->title(), u"Application language"_s);
        QCOMPARE(state->entries().at(1).toMap().value(u"title"_s).toString(), u"Deutsch"_s);
        QCOMPARE(state->entries().at(1).toMap().value(u"subtitle"_s).toString(), u"[de] German"_s);
        state->setSelected(choice);
        QVERIFY(press(u"languageDialog"_s, u"okButton"_s));
        // With a change, the log line is awaited before the call is counted; without one, the
        // dialog's coroutine must finish first, or a zero count could be read before anything had
        // a chance to be sent.
        if (sent) {
            QVERIFY(host->waitForLog(u"info"_s, u"App language changed to de, reloading app"_s));
            QTRY_COMPARE(host->count(u"translations::setSystemLanguage"_s, u"de"_s), 1);
        } else {
            QTRY_VERIFY(finished);
            QCOMPARE(host->count(u"translations::setSystemLanguage"_s), 0);
            for (const QString &line : host->logs(u"info"_s)) QVERIFY2(!line.contains(u"language changed"_s), qPrintable(line));
        }
    }

    // Quenlor: the code before the name and no subtitle; the drawer asks for the short title.
    void quenlorRowsAndShortTitle()
    {
        // The customer is set before the dialog is shown, as the rows are built then: code before
        // the name and an empty subtitle.
        Customer::setForTest(u"QUENLOR"_s);
        host->setAny(u"translations::systemLanguages"_s, kLanguages);
        host->setAny(u"translations::systemLanguage"_s, u"en"_s);
        // The second argument asks for the short title, checked below as "Language".
        runDetached(LanguageSettings::showAppLanguageDialog(context(), true));
        auto *state = stateOf<LanguageDialogState>(u"languageDialog"_s);
        QVERIFY(state);
        QCOMPARE(state->title(), u"Language"_s);
        QCOMPARE(state->entries().at(1).toMap().value(u"title"_s).toString(), u"[de] Deutsch"_s);
        QCOMPARE(state->entries().at(1).toMap().value(u"subtitle"_s).toString(), QString());
        QVERIFY(press(u"languageDialog"_s, u"cancelButton"_s));
        // Waiting for the popup to close makes sure any call a cancel might have sent is already
        // recorded before counting.
        QTRY_VERIFY(!view::openPopup(u"languageDialog"_s));
        QCOMPARE(host->count(u"translations::setSystemLanguage"_s), 0);
    }

    void configurationLanguage()
    {
        host->setAny(u"translations::configLanguages"_s, kLanguages);
        // The host's current "de" is preselected, so choosing "en" is a change and must be sent
        // and logged.
        host->setAny(u"translations::configLanguage"_s, u"de"_s);
        runDetached(LanguageSettings::showConfigurationLanguageDialog(context()));
        auto *state = stateOf<LanguageDialogState>(u"languageDialog"_s);
        QVERIFY(state);
        QCOMPARE(state->title(), u"Configuration language"_s);
        QCOMPARE(state->selected(), u"de"_s);
        state->setSelected(u"en"_s);
        QVERIFY(press(u"languageDialog"_s, u"okButton"_s));
        QVERIFY(host->waitForLog(u"info"_s, u"Config language changed to en, reloading app"_s));
        QTRY_COMPARE(host->count(u"translations::setConfigLanguage"_s, u"en"_s), 1);
    }

    void role_data()
    {
        QTest::addColumn<bool>("hasPassword");
        QTest::addColumn<QString>("loginAnswer");
        QTest::addColumn<bool>("reloads");
        // A null loginAnswer means the dialog is never confirmed; "false" has the host refuse the
        // login and "true" accept it.
        QTest::newRow("cancelled") << true << QString() << false;
        QTest::newRow("refused, then cancelled") << true << u"false"_s << false;
        QTest::newRow("logged in with a password") << true << u"true"_s << true;
        QTest::newRow("logged in without one") << false << u"true"_s << true;
    }
    void role()
    {
        QFETCH(bool, hasPassword);
        QFETCH(QString, loginAnswer);
        QFETCH(bool, reloads);
        host->setAny(u"config::roles"_s, u"[]"_s);
        host->setAny(u"config::roleLogin"_s, loginAnswer);
        bool finished = false;
        runDetached([](QQuickItem *c, bool password, bool *finished) -> QCoro::Task<void> {
            // The fourth Role argument is the row's hasPassword; the role id "r1" is what the
            // login call must carry.
            co_await RoleSettings::showRoleDialog(c, Role{u"r1"_s, u"Owner"_s, false, password});
            *finished = true;
        }(context(), hasPassword, &finished));
        auto *state = stateOf<RoleDialogState>(u"roleDialog"_s);
        QVERIFY(state);
        if (!loginAnswer.isNull()) {
            // "secret" is typed even for a role without password, to show it is replaced by the
            // empty text.
            state->confirm(u"secret"_s);
            QTRY_COMPARE(host->count(u"config::roleLogin"_s), 1);
            // The empty text for a role without password, whatever was typed.
            QStringList sent;
            // Keeps the arguments of the last roleLogin call, the only one per case as counted
            // above.
            for (const ItemHost::Call &c : host->calls())
                if (c.method == u"config::roleLogin"_s) sent = c.args;
            QCOMPARE(sent, (QStringList{u"r1"_s, hasPassword ? u"secret"_s : u""_s}));
        }
        if (!reloads) {
            // Waiting until the dialog is no longer busy lets a refusal be handled first, so the
            // popup check below sees the dialog kept open rather than still working.
            QTRY_VERIFY(!state->busy());
            QVERIFY(view::openPopup(u"roleDialog"_s)); // a refusal keeps the dialog
            QVERIFY(press(u"roleDialog"_s, u"cancelButton"_s));
        }
        QTRY_VERIFY(finished);
        // Authorization is reloaded only after an accepted login; a cancel or a refusal reloads
        // nothing.
        QCOMPARE(host->count(u"config::reloadAuthorization"_s), reloads ? 1 : 0);
        if (reloads) QVERIFY(host->waitForLog(u"info"_s, u"Roles changed, reloading authorization"_s));
    }

    // The text goes as typed, and the location is asked again next time.
    void locationSentAsTyped()
    {
        // The dialog opens with the host's current location as its text.
        host->setAny(u"config::location"_s, u"Graz"_s);
        runDetached(LocationSettings::showLocationDialog(context()));
        auto *state = stateOf<LocationDialogState>(u"locationDialog"_s);
        QVERIFY(state);
        QCOMPARE(state->text(), u"Graz"_s);
        state->confirm(u" Linz, AT "_s);
        // The count matches the exact untrimmed text, so any trimming by the dialog would fail
        // here.
        QTRY_COMPARE(host->count(u"config::setLocation"_s, u" Linz, AT "_s), 1);
        QTRY_VERIFY(!view::openPopup(u"locationDialog"_s));
        (void)waitTask(MC::callCached(u"config::location"_s));
        // Two location calls, one when the dialog opened and one now, show that setting the
        // location dropped the cached answer.
        QCOMPARE(host->count(u"config::location"_s), 2);
    }

    void plcTimeChange()
    {
        // The PLC time 0 with a reading taken now gives the dialog a start for its lines.
        runDetached(PlcSettings::showPlcTimeDialog(context(), u"plc1"_s, 0, QDateTime::currentMSecsSinceEpoch()));
        QVERIFY(press(u"plcTimeDialog"_s, u"changeButton"_s));
        QTRY_COMPARE(host->count(u"controller::setTime"_s, u"plc1"_s), 1);
        // The last recorded call must be this setTime, sending the controller id and a null time.
        QCOMPARE(host->calls().last().args, (QStringList{u"plc1"_s, QString()}));
        QTRY_VERIFY(!view::openPopup(u"plcTimeDialog"_s));
    }
};

QTEST_MAIN(TestSettingsDialogs)
#include "test_settings_dialogs.moc"
