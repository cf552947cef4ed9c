// The house documents: what the loader refuses (with the place named), number
// formatting, visibility rules, and every configuration the catalogue serves
// loading with its simulation.
#include "demo_host/catalogue.h"
#include "demo_host/house.h"
#include "demo_host/simulation.h"

#include <QJsonDocument>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {
// Parses test JSON and hands its object to House::fromJson, which throws HouseError on a refused
// document; a parse error stops the whole run with qFatal so a typo in a test is not taken for a
// refusal.
std::unique_ptr<demo::House> houseOf(const QString &json)
{
    QJsonParseError e;
    const QJsonDocument doc = QJsonDocument::fromJson(json.toUtf8(), &e);
    if (e.error != QJsonParseError::NoError) qFatal("bad test JSON: %s", qPrintable(e.errorString()));
    return demo::House::fromJson(doc.object());
}
} // namespace

// All slots work on documents held in memory, except everyServedConfigurationLoads, which reads
// the catalogue from the resources.
class TestHouseModel : public QObject {
    Q_OBJECT
private slots:
    // Each row is a document and the exact error text, which names the place: "house:",
    // "screens:", "item a:", "controller c1:", "alarm al:" or "resource r:".
    void refusedDocuments_data()
    {
        QTest::addColumn<QString>("json");
        QTest::addColumn<QString>("error");
        auto row = [](const char *name, const QString &json, const QString &error) { QTest::newRow(name) << json << error; };
        row("screens not an array", u"{\"screens\": {}}"_s, u"house: screens must be an array"_s);
        // An item without an id is reported under "screens", there being no id to name.
        row("item without id", u"{\"screens\": [{\"type\": \"DeviceGroup\"}]}"_s, u"screens: an item without id"_s);
        row("item without type", u"{\"screens\": [{\"id\": \"a\"}]}"_s, u"item a: type missing"_s);
        // The duplicate is a child of the item with the same id: ids must differ across nesting
        // levels too.
        row("id twice", u"{\"screens\": [{\"id\": \"a\", \"type\": \"DeviceGroup\", \"children\": [{\"id\": \"a\", \"type\": \"BinaryDevice\"}]}]}"_s,
            u"item a: id used twice"_s);
        // "__:__" is the separator DemoHarness joins arguments with, so an id holding it would
        // arrive as two arguments.
        row("separator in id", u"{\"screens\": [{\"id\": \"a__:__b\", \"type\": \"BinaryDevice\"}]}"_s, u"item a__:__b: id holds the separator"_s);
        // The value must be a JSON number; the text "21" is refused.
        row("value not a number", u"{\"screens\": [{\"id\": \"a\", \"type\": \"AnalogDevice\", \"value\": \"21\"}]}"_s,
            u"item a: value must be a number"_s);
        row("flag not a flag", u"{\"screens\": [{\"id\": \"a\", \"type\": \"AnalogDevice\", \"readOnly\": 1}]}"_s,
            u"item a: readOnly must be true or false"_s);
        row("device as screen", u"{\"screens\": [{\"id\": \"a\", \"type\": \"BinaryDevice\", \"screen\": \"fixed\"}]}"_s,
            u"item a: only groups can be screens"_s);
        row("unknown screen kind", u"{\"screens\": [{\"id\": \"a\", \"type\": \"DeviceGroup\", \"screen\": \"tab\"}]}"_s,
            u"item a: screen must be fixed, floating or menu"_s);
        row("unknown kind", u"{\"screens\": [{\"id\": \"a\", \"type\": \"X\", \"kind\": \"thing\"}]}"_s,
            u"item a: kind must be group, device, widget or shortcut"_s);
        // A state of an EnumDevice needs a value; a label alone is refused.
        row("state without value", u"{\"screens\": [{\"id\": \"a\", \"type\": \"EnumDevice\", \"states\": [{\"label\": \"x\"}]}]}"_s,
            u"item a: a state needs a whole-number value"_s);
        row("shortcut to nothing", u"{\"screens\": [{\"id\": \"s\", \"type\": \"Shortcut\", \"target\": \"nope\"}]}"_s,
            u"item s: shortcut to unknown item nope"_s);
        row("rule on nothing", u"{\"screens\": [{\"id\": \"a\", \"type\": \"BinaryDevice\", \"visibleWhen\": {\"device\": \"b\", \"equals\": 1}}]}"_s,
            u"item a: visibleWhen names unknown device b"_s);
        // A rule holds exactly one test; two are refused like none.
        row("rule with two tests", u"{\"screens\": [{\"id\": \"a\", \"type\": \"BinaryDevice\", \"visibleWhen\": {\"device\": \"a\", \"equals\": 1, \"above\": 0}}]}"_s,
            u"item a: visibleWhen needs one of equals, notEquals, below, above"_s);
        row("unknown controller", u"{\"controllers\": [{\"id\": \"c1\"}], \"screens\": [{\"id\": \"a\", \"type\": \"BinaryDevice\", \"controller\": \"c2\"}]}"_s,
            u"item a: unknown controller c2"_s);
        row("controller twice", u"{\"controllers\": [{\"id\": \"c1\"}, {\"id\": \"c1\"}]}"_s, u"controller c1: id used twice"_s);
        row("favourite of nothing", u"{\"favorites\": [\"x\"]}"_s, u"house: favorite x is no item"_s);
        row("alarm of nothing", u"{\"alarms\": [{\"id\": \"al\", \"manager\": \"m\"}]}"_s, u"alarm al: unknown manager m"_s);
        // File resources are read while loading, so a missing file refuses the whole document.
        row("resource file missing", u"{\"resources\": {\"r\": {\"file\": \"nowhere.pdf\"}}}"_s, u"resource r: cannot read nowhere.pdf"_s);
        row("resource of no type", u"{\"resources\": {\"r\": {\"text\": \"x\"}}}"_s, u"resource r: type missing"_s);
        row("texts not texts", u"{\"texts\": {\"de\": {\"a\": 1}}}"_s, u"house: texts.de.a must be a text"_s);
    }
    // Passes only if houseOf throws HouseError with the row's exact text; a document that loads
    // fails the row.
    void refusedDocuments()
    {
        QFETCH(QString, json);
        QFETCH(QString, error);
        try {
            (void)houseOf(json);
            QFAIL("the document was taken");
        } catch (const demo::HouseError &e) {
            QCOMPARE(e.text(), error);
        }
    }

    // formatValue rounds to the step and shows the step's decimals: 21.26 with 0.5 gives "21.5",
    // 1499.6 with 1 gives "1500", -0.01 with 0.1 gives "0.0" and never "-0.0", and step 0 rounds
    // 2.6 to whole "3"; an empty unit leaves no trailing space, as in "0.13". numberText gives the
    // raw value's shortest text.
    void numbers_data()
    {
        QTest::addColumn<double>("value");
        QTest::addColumn<double>("precision");
        QTest::addColumn<QString>("unit");
        QTest::addColumn<QString>("formatted");
        QTest::addColumn<QString>("raw");
        QTest::newRow("half steps") << 21.26 << 0.5 << u"°C"_s << u"21.5 °C"_s << u"21.26"_s;
        QTest::newRow("tenths") << 21.04 << 0.1 << u"°C"_s << u"21.0 °C"_s << u"21.04"_s;
        QTest::newRow("whole") << 1499.6 << 1.0 << u"W"_s << u"1500 W"_s << u"1499.6"_s;
        QTest::newRow("hundredths") << 0.126 << 0.01 << u""_s << u"0.13"_s << u"0.126"_s;
        QTest::newRow("negative") << -3.04 << 0.1 << u"°C"_s << u"-3.0 °C"_s << u"-3.04"_s;
        QTest::newRow("no minus zero") << -0.01 << 0.1 << u"°C"_s << u"0.0 °C"_s << u"-0.01"_s;
        QTest::newRow("no step") << 2.6 << 0.0 << u"bar"_s << u"3 bar"_s << u"2.6"_s;
        QTest::newRow("zero") << 0.0 << 0.5 << u"%"_s << u"0.0 %"_s << u"0"_s;
    }
    void numbers()
    {
        QFETCH(double, value);
        QFETCH(double, precision);
        QFETCH(QString, unit);
        QFETCH(QString, formatted);
        QFETCH(QString, raw);
        QCOMPARE(demo::formatValue(value, precision, unit), formatted);
        QCOMPARE(demo::numberText(value), raw);
    }

    // 0.1 * 3 is slightly above 0.3 as a double; rounding to the step brings it back, and
    // numberText then shows "21.5" and "20.1" with no stray digits. A step of 0 leaves the value
    // as it is.
    void roundingToSteps()
    {
        QCOMPARE(demo::roundToPrecision(0.1 * 3, 0.1), 0.3);
        QCOMPARE(demo::numberText(demo::roundToPrecision(21.26, 0.5)), u"21.5"_s);
        QCOMPARE(demo::numberText(demo::roundToPrecision(20.0 + 0.1, 0.1)), u"20.1"_s);
        QCOMPARE(demo::roundToPrecision(7.3, 0), 7.3);
    }

    // g is a menu screen whose children test every visibility case: mode's raw 2 makes eco
    // visible, t's value 4 below 5 makes cold visible, and hidden is switched off outright.
    void treeAndVisibility()
    {
        auto house = houseOf(u"{\"controllers\": [{\"id\": \"c\"}], \"screens\": ["
                             u"{\"id\": \"g\", \"type\": \"DeviceGroup\", \"screen\": \"menu\", \"controller\": \"c\", \"isList\": true,"
                             u" \"children\": ["
                             u"  {\"id\": \"mode\", \"type\": \"EnumDevice\", \"raw\": 2, \"states\": [{\"value\": 2, \"label\": \"Eco\"}]},"
                             u"  {\"id\": \"eco\", \"type\": \"BinaryDevice\", \"visibleWhen\": {\"device\": \"mode\", \"equals\": 2}},"
                             u"  {\"id\": \"cold\", \"type\": \"BinaryDevice\", \"visibleWhen\": {\"device\": \"t\", \"below\": 5}},"
                             u"  {\"id\": \"hidden\", \"type\": \"BinaryDevice\", \"visible\": false},"
                             u"  {\"id\": \"t\", \"type\": \"AnalogDevice\", \"value\": 4},"
                             u"  {\"id\": \"clock\", \"type\": \"ClockWidget\", \"size\": \"BEST_FIT\"},"
                             u"  {\"id\": \"cut\", \"type\": \"Shortcut\", \"target\": \"t\"}"
                             u"]}]}"_s);
        const demo::Item &g = house->item(u"g"_s);
        QCOMPARE(g.kind, demo::ItemKind::Group);
        QCOMPARE(g.children, (QStringList{u"mode"_s, u"eco"_s, u"cold"_s, u"hidden"_s, u"t"_s, u"clock"_s, u"cut"_s}));
        QCOMPARE(g.setting(u"isList"_s).toBool(), true);
        QCOMPARE(house->floatingScreens(), QStringList{u"g"_s});
        QCOMPARE(house->floatingScreensInMenu(), QStringList{u"g"_s});
        QCOMPARE(house->item(u"clock"_s).kind, demo::ItemKind::Widget);
        QCOMPARE(house->item(u"clock"_s).setting(u"size"_s).toString(), u"BEST_FIT"_s);
        QCOMPARE(house->item(u"cut"_s).kind, demo::ItemKind::Shortcut);
        // t names no controller, so it takes c from its group g.
        QCOMPARE(house->item(u"t"_s).controller, u"c"_s); // inherited
        QCOMPARE(house->item(u"mode"_s).state(2)->label, u"Eco"_s);
        // Only "hidden" is left out of the children at the start.
        QCOMPARE(house->visibleChildren(g), (QStringList{u"mode"_s, u"eco"_s, u"cold"_s, u"t"_s, u"clock"_s, u"cut"_s}));

        QStringList reported;
        // Records each reported change as "id:mode", in the order the house reports them.
        house->setChangeSink([&](const QString &id, demo::UpdateMode m) { reported.append(id + u':' + demo::updateModeName(m)); });
        house->setRaw(u"mode"_s, 1);
        house->setValue(u"t"_s, 6);
        QCOMPARE(house->visibleChildren(g), (QStringList{u"mode"_s, u"t"_s, u"clock"_s, u"cut"_s}));
        // Raw 1 hides eco, so mode, eco and the group g are reported; value 6 hides cold, so t,
        // cold and g again.
        QCOMPARE(reported, (QStringList{u"mode:CHANGE"_s, u"eco:CHANGE"_s, u"g:CHANGE"_s, u"t:CHANGE"_s, u"cold:CHANGE"_s, u"g:CHANGE"_s}));
        // An unknown item is a MethodError, not a HouseError like the refusals above.
        QVERIFY_THROWS_EXCEPTION(demo::MethodError, (void)house->item(u"nope"_s));
    }

    // Every catalogue entry without an error must load, have controllers and fixed screens and
    // survive three simulation ticks; a HouseError fails the test naming the entry's ID.
    void everyServedConfigurationLoads()
    {
        const demo::Catalogue catalogue(u":/demo_host/houses/catalogue.json"_s);
        int loaded = 0;
        for (const demo::CatalogueEntry &entry : catalogue.entries()) {
            if (!entry.error.isEmpty()) continue;
            try {
                auto house = catalogue.load(entry);
                demo::Simulation simulation(*house);
                QVERIFY2(!house->controllers().isEmpty(), qPrintable(entry.id));
                QVERIFY2(!house->fixedScreens().isEmpty(), qPrintable(entry.id));
                for (int i = 0; i < 3; ++i) simulation.tick(1);
                ++loaded;
            } catch (const demo::HouseError &e) {
                QFAIL(qPrintable(entry.id + u": "_s + e.text()));
            }
        }
        // Guards against a catalogue where every entry was skipped, which would otherwise pass.
        QVERIFY(loaded > 0);
        // The demo of every brand edition and the three demos of the menu are served.
        for (const char *id : {"C-DEMO-VELT-R001", "C-DEMO-VELT-R002", "C-DEMO-VELT-R003", "C-DEMO-BRIS-KO01", "C-DEMO-KETL-A001",
                               "C-DEMO-QUEN-LOR1", "C-DEMO-DRAV-O001", "C-DEMO-KORV-0001"})
            QVERIFY2(catalogue.find(QString::fromLatin1(id)), id);
    }
};

// Runs the slots without a GUI application.
QTEST_GUILESS_MAIN(TestHouseModel)
#include "test_house_model.moc"
