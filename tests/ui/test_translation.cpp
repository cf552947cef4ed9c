// Application texts: loading the language and its table, the placeholder
// rules of TS and TSU, configuration texts through the cache, the toolkit
// labels, and dates and numbers in the application language.
#include "fake_host.h"
#include "ui/app_style.h"
#include "utils/mc.h"
#include "utils/translation.h"
#include "wait_task.h"

#include <QQmlEngine>
#include <QQmlExtensionPlugin>
#include <QQmlComponent>
#include <QSignalSpy>
#include <QtTest>

#include <memory>

// Links in the static QML plugin so the inline QML in textsInViews can import Veltrano and use
// AppStyle.
Q_IMPORT_QML_PLUGIN(VeltranoPlugin)

using namespace Qt::StringLiterals;

namespace {
// A null QString becomes nullopt, but an empty one stays a value, which is why "empty value
// replaces" differs from rows that pass no value.
std::optional<QString> optional(const QString &p) { return p.isNull() ? std::nullopt : std::optional(p); }
} // namespace

class TestTranslation : public QObject {
    Q_OBJECT
    std::unique_ptr<FakeHost> host;

    // Scripts the language and table replies, then runs Translation::init to completion.
    void load(const QString &language, const QString &table)
    {
        host->reply(u"translations::systemLanguage"_s, language);
        host->reply(u"translations::systemTranslations"_s, table);
        waitTask(Translation::init());
    }

private slots:
    // The table, the language and QLocale's default are process-wide; the date test changes the
    // default locale, so each test resets it to English.
    void init()
    {
        Translation::systemTranslations.clear();
        Translation::systemLanguage = u"en"_s;
        QLocale::setDefault(QLocale(u"en"_s));
        host = std::make_unique<FakeHost>();
        MC::init(host->uiChannel());
    }
    void cleanup() { host.reset(); }

    void placeholders_data()
    {
        QTest::addColumn<QString>("table");
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("p"); // null: no value given
        QTest::addColumn<QString>("expected");
        QTest::newRow("missing key is English") << u"{}"_s << u"Menu"_s << QString() << u"Menu"_s;
        QTest::newRow("translated") << uR"({"Menu":"Menü"})"_s << u"Menu"_s << QString() << u"Menü"_s;
        QTest::newRow("untranslated placeholder")
            << u"{}"_s << u"Log out role [[name]]?"_s << u"Admin"_s << u"Log out role Admin?"_s;
        QTest::newRow("translated placeholder") << uR"({"Enter password for [[name]]":"Passwort für [[name]] eingeben"})"_s
                                                << u"Enter password for [[name]]"_s << u"PLC 1"_s
                                                << u"Passwort für PLC 1 eingeben"_s;
        // A value for a text with no placeholder is appended after a space.
        QTest::newRow("no placeholder appends") << uR"({"Saved":"Gespeichert"})"_s << u"Saved"_s << u"X"_s
                                                << u"Gespeichert X"_s;
        QTest::newRow("placeholder text without value stays")
            << u"{}"_s << u"Remove the configuration [[id]]?"_s << QString() << u"Remove the configuration [[id]]?"_s;
        // Only the first placeholder is replaced.
        QTest::newRow("second placeholder stays")
            << uR"({"k":"[[a]] und [[b]]"})"_s << u"k"_s << u"1"_s << u"1 und [[b]]"_s;
        // The value goes in literally: neither brackets nor $ or backslash sequences in it are
        // interpreted.
        QTest::newRow("value is literal") << u"{}"_s << u"Hi [[n]]"_s << u"[[x]] $1 \\1 $&"_s << u"Hi [[x]] $1 \\1 $&"_s;
        QTest::newRow("empty value replaces") << u"{}"_s << u"a [[n]] b"_s << u""_s << u"a  b"_s;
        QTest::newRow("empty value appended") << u"{}"_s << u"Count"_s << u""_s << u"Count "_s;
        // "[[]]" has no name, so it is no placeholder and the value is appended instead.
        QTest::newRow("empty brackets are no placeholder") << u"{}"_s << u"a [[]]"_s << u"v"_s << u"a [[]] v"_s;
        // The match ends at the first "]]", so the "]]" after it stays.
        QTest::newRow("shortest placeholder") << u"{}"_s << u"[[a]]]]"_s << u"v"_s << u"v]]"_s;
        QTest::newRow("single brackets are no placeholder") << u"{}"_s << u"a [n]"_s << u"v"_s << u"a [n] v"_s;
    }
    void placeholders()
    {
        QFETCH(QString, table);
        QFETCH(QString, key);
        QFETCH(QString, p);
        QFETCH(QString, expected);
        load(u"de"_s, table);
        QCOMPARE(TS(key, optional(p)), expected);
        // TSU gives the same text upper-cased by QString::toUpper, so "Menü" becomes "MENÜ".
        QCOMPARE(TSU(key, optional(p)), expected.toUpper());
    }

    void nullKeyGivesNull()
    {
        // A null key gives null even when a value is passed.
        QVERIFY(TS(QString()).isNull());
        QVERIFY(TS(QString(), u"x"_s).isNull());
        QVERIFY(TSU(QString()).isNull());
        QCOMPARE(TSU(u"Cancel"_s), u"CANCEL"_s);
        QCOMPARE(TS(u""_s), u""_s);
    }

    void initLoadsLanguageThenTable()
    {
        QSignalSpy loaded(Translation::notifier(), &TranslationSignals::loaded);
        Translation::systemTranslations.insert(u"Old"_s, u"Alt"_s);
        load(u"de"_s, uR"({"Cancel":"Abbrechen"})"_s);
        // The language is asked for before the table, each exactly once.
        QCOMPARE(host->methods(),
                 QStringList({u"translations::systemLanguage"_s, u"translations::systemTranslations"_s}));
        QCOMPARE(Translation::systemLanguage, u"de"_s);
        QCOMPARE(TS(u"Cancel"_s), u"Abbrechen"_s);
        QCOMPARE(TS(u"Old"_s), u"Old"_s); // the table is replaced, not merged
        QCOMPARE(loaded.size(), 1);

        // Not cached: a second load asks again (the launcher reloads after a language change).
        load(u"en"_s, u"{}"_s);
        // Two table requests across the two loads: nothing was served from memory.
        QCOMPARE(host->count(u"translations::systemTranslations"_s), 2);
        QCOMPARE(TS(u"Cancel"_s), u"Cancel"_s);
    }

    // Each row overrides one reply of an otherwise good French load with a failing or malformed
    // answer: not JSON, an array, a non-string value, a null value, or no answer at all.
    void aBadTableFailsAndKeepsTheOldOne_data()
    {
        QTest::addColumn<QString>("method");
        QTest::addColumn<QString>("reply");
        QTest::newRow("language fails") << u"translations::systemLanguage"_s << u"__MC_Error__offline"_s;
        QTest::newRow("table fails") << u"translations::systemTranslations"_s << u"__MC_Error__offline"_s;
        QTest::newRow("not JSON") << u"translations::systemTranslations"_s << u"{nope"_s;
        QTest::newRow("an array") << u"translations::systemTranslations"_s << u"[\"a\"]"_s;
        QTest::newRow("a number inside") << u"translations::systemTranslations"_s << uR"({"a":"b","c":1})"_s;
        QTest::newRow("a null inside") << u"translations::systemTranslations"_s << uR"({"a":null})"_s;
        QTest::newRow("null answer") << u"translations::systemTranslations"_s << QString();
    }
    void aBadTableFailsAndKeepsTheOldOne()
    {
        QFETCH(QString, method);
        QFETCH(QString, reply);
        load(u"de"_s, uR"({"Menu":"Menü"})"_s);
        QSignalSpy loaded(Translation::notifier(), &TranslationSignals::loaded);
        host->reply(u"translations::systemLanguage"_s, u"fr"_s);
        host->reply(u"translations::systemTranslations"_s, uR"({"Menu":"Menu FR"})"_s);
        host->reply(method, reply);
        // Loading throws, the German table stays in use, and `loaded` is never emitted.
        QVERIFY_THROWS_EXCEPTION(VeltranoError, waitTask(Translation::init()));
        QCOMPARE(TS(u"Menu"_s), u"Menü"_s);
        QCOMPARE(loaded.size(), 0);
    }

    void configurationTextsGoThroughTheCache()
    {
        host->reply(u"translations::config"_s, u"Wohnzimmer"_s);
        host->reply(u"translations::configP"_s, u"Raum 2"_s);
        QCOMPARE(waitTask(Translation::of(u"Living room"_s)), u"Wohnzimmer"_s);
        QCOMPARE(waitTask(Translation::of(u"Living room"_s)), u"Wohnzimmer"_s);
        // The second lookup of the same text is answered from the cache, and the host's argument
        // is the key itself.
        QCOMPARE(host->count(u"translations::config"_s), 1);
        QCOMPARE(host->calls().constFirst().argText, u"Living room"_s);

        // A text with a value goes through configP, with the key and the value as two arguments.
        QCOMPARE(waitTask(Translation::of(u"Room [[n]]"_s, u"2"_s)), u"Raum 2"_s);
        QCOMPARE(host->calls().constLast().method, u"translations::configP"_s);
        QCOMPARE(host->calls().constLast().args, QStringList({u"Room [[n]]"_s, u"2"_s}));

        // Two tiles asking at once cost one host call.
        host->hold(u"translations::config"_s);
        auto first = Translation::of(u"Kitchen"_s);
        auto second = Translation::of(u"Kitchen"_s);
        // The count of 2 is the "Living room" call from above plus one held call for "Kitchen".
        // After the pause it is still 2, so the second request joined the one in flight.
        QVERIFY(host->waitForCall(u"translations::config"_s, 2));
        QTest::qWait(20);
        QCOMPARE(host->count(u"translations::config"_s), 2);
        QVERIFY(host->release(u"translations::config"_s, u"Küche"_s));
        QCOMPARE(waitTask(std::move(first)), u"Küche"_s);
        QCOMPARE(waitTask(std::move(second)), u"Küche"_s);
    }

    void pendingTextsAreAwaitedFirst()
    {
        host->reply(u"topologyItem::name"_s, u"Heating"_s);
        host->reply(u"translations::config"_s, u"Heizung"_s);
        // Translation::of also takes a pending host call and translates its result once it
        // arrives: the name is fetched first, then "Heating" is looked up.
        QCOMPARE(waitTask(Translation::of(MC::call(u"topologyItem::name"_s, u"7"_s))), u"Heizung"_s);
        QCOMPARE(host->methods(), QStringList({u"topologyItem::name"_s, u"translations::config"_s}));
        QCOMPARE(host->calls().constLast().argText, u"Heating"_s);

        host->clear();
        // Only the value is held; the name is still answered by the earlier script.
        host->hold(u"topologyItem::value"_s);
        host->reply(u"translations::configP"_s, u"Stufe 3"_s);
        auto text = Translation::of(MC::call(u"topologyItem::name"_s, u"8"_s), MC::call(u"topologyItem::value"_s, u"8"_s));
        QTest::qWait(20);
        // configP is not called while the parameter is still pending; once it arrives, both
        // results are passed to it.
        QVERIFY(!host->methods().contains(u"translations::configP"_s)); // waits for the parameter
        QVERIFY(host->release(u"topologyItem::value"_s, u"3"_s));
        QCOMPARE(waitTask(std::move(text)), u"Stufe 3"_s);
        QCOMPARE(host->calls().constLast().args, QStringList({u"Heating"_s, u"3"_s}));
    }

    void aFailingConfigurationTextReachesTheCaller()
    {
        // The host error reaches the caller as a HostError carrying the host's text.
        host->replyError(u"translations::config"_s, u"No configuration loaded"_s);
        try {
            waitTask(Translation::of(u"Garage"_s));
            QFAIL("no error");
        } catch (const HostError &e) {
            QCOMPARE(e.text(), u"No configuration loaded"_s);
        }
        host->reply(u"translations::config"_s, u"Garage DE"_s);
        QCOMPARE(waitTask(Translation::of(u"Garage"_s)), u"Garage DE"_s); // failures are not cached
    }

    void toolkitLabels_data()
    {
        QTest::addColumn<QString>("table");
        QTest::addColumn<QStringList>("labels"); // OK, Cancel, Menu, AM, PM
        // OK, Cancel, AM and PM come upper-cased and Menu as it stands, so the German "Ok" shows
        // as "OK".
        QTest::newRow("English") << u"{}"_s << QStringList{u"OK"_s, u"CANCEL"_s, u"Menu"_s, u"AM"_s, u"PM"_s};
        QTest::newRow("German") << uR"({"OK":"Ok","Cancel":"Abbrechen","Menu":"Menü","AM":"vorm.","PM":"nachm."})"_s
                                << QStringList{u"OK"_s, u"ABBRECHEN"_s, u"Menü"_s, u"VORM."_s, u"NACHM."_s};
    }
    void toolkitLabels()
    {
        QFETCH(QString, table);
        QFETCH(QStringList, labels);
        AppStyle *style = AppStyle::instance();
        QSignalSpy changed(style, &AppStyle::changed);
        load(u"de"_s, table);
        // AppStyle emits `changed` on a reload, so labels bound in views update.
        QVERIFY(changed.size() >= 1); // bound labels follow a reload
        QCOMPARE(QStringList({style->okLabel(), style->cancelLabel(), style->menuLabel(), style->amLabel(), style->pmLabel()}),
                 labels);
    }

    void textsInViews()
    {
        load(u"de"_s, uR"({"Log out role [[name]]?":"Rolle [[name]] abmelden?","Close":"Schließen"})"_s);
        QQmlEngine engine;
        engine.addImportPath(u"qrc:/"_s);
        QQmlComponent component(&engine);
        // From QML, undefined counts as no value, while a number is turned into text and appended;
        // "ß" upper-cases to "SS".
        component.setData("import QtQml\nimport Veltrano\nQtObject {\n"
                          "  property string a: AppStyle.ts(\"Log out role [[name]]?\", \"Admin\")\n"
                          "  property string b: AppStyle.tsu(\"Close\")\n"
                          "  property string c: AppStyle.ts(\"Saved\", undefined)\n"
                          "  property string d: AppStyle.ts(\"Saved\", 3)\n"
                          "}",
                          QUrl(u"qrc:/test/Texts.qml"_s));
        std::unique_ptr<QObject> object(component.create());
        QVERIFY2(object, qPrintable(component.errorString()));
        QCOMPARE(object->property("a").toString(), u"Rolle Admin abmelden?"_s);
        QCOMPARE(object->property("b").toString(), u"SCHLIESSEN"_s);
        QCOMPARE(object->property("c").toString(), u"Saved"_s);
        QCOMPARE(object->property("d").toString(), u"Saved 3"_s);
    }

    void datesAndNumbersInTheLanguage_data()
    {
        QTest::addColumn<QString>("language");
        QTest::addColumn<QString>("date");
        QTest::addColumn<QString>("number");
        QTest::addColumn<QString>("monday");
        QTest::newRow("de") << u"de"_s << u"Dienstag, 3. März 2026"_s << u"1.234,5"_s << u"Montag"_s;
        QTest::newRow("en") << u"en"_s << u"Tuesday, 3 March 2026"_s << u"1,234.5"_s << u"Monday"_s;
        // The French group separator is taken from QLocale rather than written out, so the row
        // follows the locale data in use.
        QTest::newRow("fr") << u"fr"_s << u"mardi, 3 mars 2026"_s << u"1"_s + QLocale(u"fr"_s).groupSeparator() + u"234,5"_s
                            << u"lundi"_s;
    }
    void datesAndNumbersInTheLanguage()
    {
        QFETCH(QString, language);
        QFETCH(QString, date);
        QFETCH(QString, number);
        QFETCH(QString, monday);
        load(language, u"{}"_s);
        const QDate d(2026, 3, 3);
        // Dots are removed on both sides, because the format's "d." puts a dot after the day in
        // every language while the expected texts differ in where they have dots.
        QCOMPARE(Translation::formatDate(d, u"dddd, d. MMMM yyyy"_s).remove(u'.'), date.remove(u'.'));
        QCOMPARE(Translation::formatNumber(1234.5, 1), number);
        // Day 1 is Monday, as in Qt's numbering.
        QCOMPARE(Translation::dayName(1), monday);
        QCOMPARE(Translation::locale().language(), QLocale(language).language());
        // Everything formatted afterwards, views included, uses the language.
        QCOMPARE(QLocale().language(), QLocale(language).language());
        // A fixed 24-hour pattern gives the same text in every language.
        QCOMPARE(Translation::formatTime(QTime(14, 5), u"HH:mm"_s), u"14:05"_s);
    }
};

// Runs the private slots in order, each between init and cleanup; the moc include is needed for
// the Q_OBJECT class in this file.
QTEST_MAIN(TestTranslation)
#include "test_translation.moc"
