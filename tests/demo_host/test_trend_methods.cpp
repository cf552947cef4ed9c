// The trend tiles of the demo houses as the demo host core serves them: their
// configured trends, the user's stored choices, intervals against the
// controller clock, the recorded history (seeded, thinned, synchronised), the
// alarms of an interval and the spreadsheet and tab-separated exports.
#include "demo_harness.h"

#include "demo_host/items/trend_export.h"
#include "demo_host/items/trend_history.h"
#include "demo_host/items/trend_set.h"
#include "demo_host/store.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QTest>
#include <QXmlStreamReader>

#include <zip.h>

#include <algorithm>
#include <cmath>

using namespace Qt::StringLiterals;

namespace {

const QString kDark = u"C-DEMO-VELT-R001"_s;
const QString kLight = u"C-DEMO-VELT-R002"_s;
const QString kSiemens = u"C-DEMO-VELT-R003"_s;
const QString kNotify = u"listeners::notifyStateUpdated"_s;
// Durations in milliseconds, the unit of every time the trend methods take and answer: a minute is
// 60,000, an hour 3,600,000 and a day 86,400,000.
constexpr qint64 kMinute = 60'000;
constexpr qint64 kHour = 60 * kMinute;
constexpr qint64 kDay = 24 * kHour;

// Builds a UTC time in milliseconds since the epoch within the fixed year and month, so that
// expected times and file names can be written as day and hour. The hour and minute must be valid
// for QTime, or the resulting QDateTime is invalid.
qint64 at(int day, int hour, int minute = 0)
{
    return QDateTime(QDate(2026, 12, day), QTime(hour, minute), Qt::UTC).toMSecsSinceEpoch();
}

// The controller clock of every test: 15 December 2026, 12:00 UTC.
const qint64 kNow = at(15, 12);

// One test's host, owning the temporary documents folder and the harness. Members are destroyed in
// reverse order of declaration, so the harness goes before the folder it exports into is removed.
struct Host {
    QTemporaryDir documents;
    std::unique_ptr<DemoHarness> h;
    // Not owned: it is the TrendSet found among the core's children after loading, and it is only
    // valid while the harness lives.
    demo::items::TrendSet *trends = nullptr;

    QString call(const QString &method, const QStringList &args = {}) { return h->call(method, args); }
    // Parses a method's answer as a JSON array. A null answer, an error text or a non-array answer
    // all come back as an empty array, so callers assert on its size.
    QJsonArray array(const QString &method, const QStringList &args)
    {
        return QJsonDocument::fromJson(call(method, args).toUtf8()).array();
    }
    // Reads the samples straight from the store for the loaded configuration, bypassing the trend
    // methods, so that tests can compare what the methods answer with what is actually recorded.
    QList<demo::TrendSample> stored(const QString &address, qint64 from = 0, qint64 to = kNow)
    {
        return h->engine().store().trendSamples(h->engine().configId(), address, from, to);
    }
};

// A demo house loaded with the clock pinned. Synchronisations wait for the
// test to finish them (their timer is an hour long).
std::unique_ptr<Host> loaded(const QString &config, const QString &dataDir = {}, qint64 now = kNow)
{
    auto host = std::make_unique<Host>();
    // Passing the data folder lets two hosts share one store, which is how persistence and seeding
    // across reloads are checked.
    demo::DemoOptions o = DemoHarness::testOptions(dataDir);
    o.catalogue.clear(); // the compiled-in houses
    o.trendSyncMs = 3'600'000;
    // Exports land in the host's own temporary folder, so the tests can check file names and list
    // what was left behind.
    o.documentsDir = host->documents.path();
    host->h = std::make_unique<DemoHarness>(o, dataDir);
    // The clock is pinned before the configuration loads, so everything the load does sees the
    // same time.
    host->h->engine().setNowForTest(now);
    // Any answer other than "true" yields a null host, which each test's QVERIFY(host) then
    // reports.
    if (host->h->call(u"config::loadFromCloud"_s, {config}) != u"true"_s) return nullptr;
    // findChild searches recursively by default and returns the first TrendSet it finds below the
    // core.
    host->trends = host->h->core().findChild<demo::items::TrendSet *>();
    if (!host->trends) return nullptr;
    return host;
}

// Compact serialisation with QJsonObject's sorted keys. Expected JSON written in any layout
// therefore compares byte for byte with a method's answer.
QString json(const QJsonArray &a) { return QString::fromUtf8(QJsonDocument(a).toJson(QJsonDocument::Compact)); }

// A failed call answers text that starts with this marker, followed by the message. Only the
// prefix is checked.
bool isError(const QString &answer) { return answer.startsWith(u"__MC_Error__"_s); }

// An entry of a zip file, with whether it is stored uncompressed.
struct ZipEntry {
    QString name;
    bool stored = false;
    QByteArray data;
};

// Reads every entry of the archive in order, with its decompressed bytes and whether it was stored
// uncompressed. It answers an empty list if the archive cannot be opened, and stops at the first
// entry that cannot be read, so a damaged file shows up as fewer entries than expected.
QList<ZipEntry> unzip(const QString &path)
{
    QList<ZipEntry> out;
    int error = 0;
    zip_t *zip = zip_open(QFile::encodeName(path).constData(), ZIP_RDONLY, &error);
    if (!zip) return out;
    for (zip_int64_t i = 0; i < zip_get_num_entries(zip, 0); ++i) {
        zip_stat_t st;
        zip_stat_init(&st);
        // A failed stat stops the walk. The entries read so far are kept and the rest are dropped.
        if (zip_stat_index(zip, zip_uint64_t(i), 0, &st) != 0) break;
        // The buffer is sized to the uncompressed size, which is what zip_fread delivers.
        // ZIP_CM_STORE marks an entry written without compression.
        ZipEntry e{QString::fromUtf8(st.name), st.comp_method == ZIP_CM_STORE, QByteArray(qsizetype(st.size), '\0')};
        zip_file_t *f = zip_fopen_index(zip, zip_uint64_t(i), 0);
        if (!f) break;
        const zip_int64_t n = zip_fread(f, e.data.data(), st.size);
        zip_fclose(f);
        // A short read counts as a failure and the entry is not appended.
        if (n != zip_int64_t(st.size)) break;
        out.append(e);
    }
    // The archive was opened read-only, so closing it only releases it.
    zip_close(zip);
    return out;
}

// The sheets of a spreadsheet's content.xml: name -> rows of cells. A date
// cell reads as its office:date-value, a number as its office:value.
QMap<QString, QList<QStringList>> sheets(const QByteArray &content)
{
    QMap<QString, QList<QStringList>> out;
    QXmlStreamReader x(content);
    QString sheet;
    while (!x.atEnd()) {
        x.readNext();
        if (!x.isStartElement()) continue;
        // The qualified name keeps the prefix, so matching relies on the content using the table:,
        // office: and text: prefixes exactly.
        const auto name = x.qualifiedName();
        const QXmlStreamAttributes attrs = x.attributes();
        if (name == u"table:table"_s) {
            sheet = attrs.value(u"table:name"_s).toString();
            // Touching the entry inserts the sheet, so a sheet with no rows still appears among
            // the keys.
            out[sheet];
        } else if (name == u"table:table-row"_s) {
            out[sheet].append(QStringList());
        } else if (name == u"table:table-cell"_s) {
            const QString type = attrs.value(u"office:value-type"_s).toString();
            QString cell;
            if (type == u"date"_s) cell = attrs.value(u"office:date-value"_s).toString();
            else if (type == u"float"_s) cell = attrs.value(u"office:value"_s).toString();
            else if (type == u"string"_s) cell = u"s:"_s;
            out[sheet].last().append(cell);
        } else if (name == u"text:p"_s && !out[sheet].isEmpty() && !out[sheet].last().isEmpty()
                   && out[sheet].last().last() == u"s:"_s) {
            out[sheet].last().last() = x.readElementText();
        }
    }
    // A parse error becomes a sheet of its own, so the comparison of sheet names in the ODS test
    // fails with the message in view.
    if (x.hasError()) out.insert(u"<error>"_s, {{x.errorString()}});
    return out;
}

// Formats a time as UTC to the second, in the form the date cells of the exported sheets are
// compared against. Milliseconds are dropped.
QString utc(qint64 t) { return QDateTime::fromMSecsSinceEpoch(t, Qt::UTC).toString(u"yyyy-MM-ddTHH:mm:ss"_s); }

} // namespace

// Each private slot is a Qt Test case. A slot ending in _data supplies the rows that the slot of
// the same name runs once each.
class TestTrendMethods : public QObject {
    Q_OBJECT

private slots:
    // Each row holds a house, its trend tile, the controller that tile belongs to, whether alarms
    // are shown and the full expected list of configured trends. In that list, enumerations carry
    // their own address as targetUid and numbers carry null.
    void configuredTrendsOfEachHouse_data()
    {
        QTest::addColumn<QString>("config");
        QTest::addColumn<QString>("widget");
        QTest::addColumn<QString>("controller");
        QTest::addColumn<bool>("showAlarms");
        QTest::addColumn<QString>("trends");
        QTest::newRow("siemens plant") << kSiemens << u"plant.trends"_s << u"plant"_s << true
            << uR"([{"shown":true,"label":"Boiler 1 flow","address":"plant.boiler1","color":"#D9534F","targetUid":null,"type":"NUMBER"},
{"shown":true,"label":"Boiler 2 flow","address":"plant.boiler2","color":"#F0AD4E","targetUid":null,"type":"NUMBER"},
{"shown":true,"label":"Chilled water flow","address":"plant.chiller","color":"#337AB7","targetUid":null,"type":"NUMBER"},
{"shown":true,"label":"Plant mode","address":"plant.mode","color":"#5CB85C","targetUid":"plant.mode","type":"ENUM"},
{"shown":false,"label":"Heating pump","address":"plant.pump1","color":null,"targetUid":"plant.pump1","type":"ENUM"}])"_s;
        QTest::newRow("dark energy") << kDark << u"energy.trends"_s << u"home"_s << true
            << uR"([{"shown":true,"label":"Solar power","address":"pv.power","color":"#F2B705","targetUid":null,"type":"NUMBER"},
{"shown":true,"label":"Battery charge","address":"bat.soc","color":"#2E9D5B","targetUid":null,"type":"NUMBER"},
{"shown":false,"label":"House consumption","address":"house.power","color":"#0B6E99","targetUid":null,"type":"NUMBER"},
{"shown":true,"label":"Heat pump mode","address":"hp.mode","color":"#D9822B","targetUid":"hp.mode","type":"ENUM"}])"_s;
        QTest::newRow("light climate") << kLight << u"climate.trends"_s << u"boiler"_s << false
            << uR"([{"shown":true,"label":"Living room","address":"lr.temp","color":"#D9822B","targetUid":null,"type":"NUMBER"},
{"shown":true,"label":"Bedroom","address":"bed.temp","color":"#0B6E99","targetUid":null,"type":"NUMBER"},
{"shown":false,"label":"Bathroom","address":"bathroom.temp","color":"#8E44AD","targetUid":null,"type":"NUMBER"},
{"shown":false,"label":"Hot water temperature","address":"dhw.temp","color":"#D9534F","targetUid":null,"type":"NUMBER"},
{"shown":true,"label":"Circulation pump","address":"dhw.circulation","color":"#2E9D5B","targetUid":"dhw.circulation","type":"ENUM"}])"_s;
    }
    void configuredTrendsOfEachHouse()
    {
        QFETCH(QString, config);
        QFETCH(QString, widget);
        QFETCH(QString, controller);
        QFETCH(bool, showAlarms);
        QFETCH(QString, trends);
        auto host = loaded(config);
        QVERIFY(host);
        QCOMPARE(host->call(u"trendsWidget::configuredTrends"_s, {widget}),
                 json(QJsonDocument::fromJson(trends.toUtf8()).array()));
        QCOMPARE(host->call(u"trendsWidget::showAlarms"_s, {widget}), showAlarms ? u"true"_s : u"false"_s);
        // The manager name is the tile id with a fixed suffix. The synchronisation tests register
        // listeners under that name.
        QCOMPARE(host->call(u"trendsWidget::manager"_s, {widget}), widget + u"-TrendManager"_s);
        QCOMPARE(host->call(u"topologyItem::controller"_s, {widget}), controller);
        // Every trend has a history as soon as it is asked for.
        for (const QJsonValue &t : QJsonDocument::fromJson(trends.toUtf8()).array()) {
            const QString first = host->call(u"trends::firstDate"_s, {controller, json({t["address"]}), {}});
            QVERIFY2(first.toLongLong() > 0 && first.toLongLong() <= kNow - 89 * kDay, qPrintable(t["address"].toString() + u' ' + first));
        }
    }

    void germanLabels()
    {
        auto host = loaded(kDark);
        QVERIFY(host);
        // The language is switched after loading. Labels and state names are then answered in
        // German without reloading the configuration.
        host->h->engine().setConfigLanguage(u"de"_s);
        const QJsonArray trends = host->array(u"trendsWidget::configuredTrends"_s, {u"energy.trends"_s});
        // Index 3 is the heat pump mode in the dark house's configured order.
        QCOMPARE(trends.at(3)["label"].toString(), u"Betriebsart der Wärmepumpe"_s);
        QCOMPARE(QJsonDocument::fromJson(host->call(u"trends::stateInfoOfValue"_s, {u"hp.mode"_s, u"0"_s}).toUtf8())["label"].toString(),
                 u"Aus"_s);
    }

    // Every row is a write that must be refused: addresses that are not a JSON array of texts, a
    // tile that is not a trend tile or does not exist, an interval name that is unknown or in the
    // wrong case, and a custom range that is reversed, fractional, of the wrong length, made of
    // texts or empty.
    void choicesPersistAndBadInputsAreRefused_data()
    {
        QTest::addColumn<QString>("method");
        QTest::addColumn<QStringList>("args");
        QTest::newRow("addresses not JSON") << u"trends::setSelectedTrends"_s << QStringList{u"plant.trends"_s, u"plant.boiler1"_s};
        QTest::newRow("addresses not texts") << u"trends::setSelectedTrends"_s << QStringList{u"plant.trends"_s, u"[1, 2]"_s};
        QTest::newRow("addresses an object") << u"trends::setSelectedTrends"_s << QStringList{u"plant.trends"_s, u"{\"a\": 1}"_s};
        QTest::newRow("not a trend tile") << u"trends::setSelectedTrends"_s << QStringList{u"plant.mode"_s, u"[]"_s};
        QTest::newRow("unknown tile") << u"trends::setSelectedInterval"_s << QStringList{u"nowhere"_s, u"LAST_WEEK"_s};
        QTest::newRow("unknown name") << u"trends::setSelectedInterval"_s << QStringList{u"plant.trends"_s, u"LAST_DECADE"_s};
        QTest::newRow("name in lower case") << u"trends::setSelectedInterval"_s << QStringList{u"plant.trends"_s, u"last_week"_s};
        QTest::newRow("range backwards") << u"trends::setSelectedInterval"_s << QStringList{u"plant.trends"_s, u"[5000, 3000]"_s};
        QTest::newRow("range of fractions") << u"trends::setSelectedInterval"_s << QStringList{u"plant.trends"_s, u"[1.5, 3000]"_s};
        QTest::newRow("range of one") << u"trends::setSelectedInterval"_s << QStringList{u"plant.trends"_s, u"[3000]"_s};
        QTest::newRow("range of texts") << u"trends::setSelectedInterval"_s << QStringList{u"plant.trends"_s, u"[\"1\", \"2\"]"_s};
        QTest::newRow("empty") << u"trends::setSelectedInterval"_s << QStringList{u"plant.trends"_s, u""_s};
    }
    void choicesPersistAndBadInputsAreRefused()
    {
        QFETCH(QString, method);
        QFETCH(QStringList, args);
        // The shared data folder outlives both hosts, so the second load reads what the first
        // stored.
        QTemporaryDir data;
        {
            // The inner scope destroys the first host before the store is opened again.
            auto host = loaded(kSiemens, data.path());
            QVERIFY(host);
            // A tile with nothing stored answers an empty, null text rather than an empty array.
            QCOMPARE(host->call(u"trends::selectedTrends"_s, {u"plant.trends"_s}), QString());
            QCOMPARE(host->call(u"trends::selectedInterval"_s, {u"plant.trends"_s}), QString());
            QCOMPARE(host->call(u"trends::setSelectedTrends"_s, {u"plant.trends"_s, u"[\"plant.mode\",\"plant.boiler1\"]"_s}), QString());
            // A custom range is stored as the text given. The reload below answers it unchanged,
            // space included.
            QCOMPARE(host->call(u"trends::setSelectedInterval"_s, {u"plant.trends"_s, u"[1765000000000, 1765100000000]"_s}), QString());
            // A refused write keeps what was stored.
            QVERIFY2(isError(host->call(method, args)), qPrintable(method));
        }
        // The reload proves the two writes persisted and the refused write, whatever tile it
        // targeted, left them alone.
        auto again = loaded(kSiemens, data.path());
        QVERIFY(again);
        QCOMPARE(again->call(u"trends::selectedTrends"_s, {u"plant.trends"_s}), u"[\"plant.mode\",\"plant.boiler1\"]"_s);
        QCOMPARE(again->call(u"trends::selectedInterval"_s, {u"plant.trends"_s}), u"[1765000000000, 1765100000000]"_s);
        // Per tile: another configuration's tile has nothing stored.
        auto dark = loaded(kDark, data.path());
        QVERIFY(dark);
        QCOMPARE(dark->call(u"trends::selectedInterval"_s, {u"energy.trends"_s}), QString());
    }

    // Named intervals end at the clock and reach back a fixed length: 30 days for a month, 91 for
    // three months, 182 for six and 365 for a year. EVERYTHING spans the whole qint64 range. A
    // custom range may have equal bounds and needs no space after its comma.
    void intervalsFollowTheControllerClock_data()
    {
        QTest::addColumn<QString>("interval");
        QTest::addColumn<qint64>("from");
        QTest::addColumn<qint64>("to");
        QTest::newRow("hour") << u"LAST_HOUR"_s << kNow - kHour << kNow;
        QTest::newRow("24 hours") << u"LAST_24_HOURS"_s << kNow - kDay << kNow;
        QTest::newRow("week") << u"LAST_WEEK"_s << kNow - 7 * kDay << kNow;
        QTest::newRow("month") << u"LAST_MONTH"_s << kNow - 30 * kDay << kNow;
        QTest::newRow("3 months") << u"LAST_3_MONTHS"_s << kNow - 91 * kDay << kNow;
        QTest::newRow("6 months") << u"LAST_6_MONTHS"_s << kNow - 182 * kDay << kNow;
        QTest::newRow("year") << u"LAST_YEAR"_s << kNow - 365 * kDay << kNow;
        QTest::newRow("everything") << u"EVERYTHING"_s << std::numeric_limits<qint64>::min() << std::numeric_limits<qint64>::max();
        QTest::newRow("custom") << u"[1765000000000, 1765100000000]"_s << 1765000000000LL << 1765100000000LL;
        QTest::newRow("custom without space") << u"[10,10]"_s << 10LL << 10LL;
    }
    void intervalsFollowTheControllerClock()
    {
        QFETCH(QString, interval);
        QFETCH(qint64, from);
        QFETCH(qint64, to);
        // resolveInterval is a plain function of the text and the clock, so no host is needed.
        const demo::items::TimeRange r = demo::items::resolveInterval(interval, kNow);
        QCOMPARE(r.from, from);
        QCOMPARE(r.to, to);
    }

    // Each controller has its own clock. Moving the plant's clock back two hours makes its
    // LAST_HOUR run from kNow minus three hours to kNow minus two hours, whatever the engine's
    // clock says.
    void queriesUseTheControllersOwnClock()
    {
        auto host = loaded(kSiemens);
        QVERIFY(host);
        // The plant's clock runs two hours behind: its last hour ends two hours ago.
        host->h->engine().setControllerTime(u"plant"_s, kNow - 2 * kHour);
        const QString boiler = u"[\"plant.boiler1\"]"_s;
        QCOMPARE(host->call(u"trends::lastDate"_s, {u"plant"_s, boiler, u"LAST_HOUR"_s}).toLongLong(), kNow - 2 * kHour);
        QCOMPARE(host->call(u"trends::firstDate"_s, {u"plant"_s, boiler, u"LAST_HOUR"_s}).toLongLong(), kNow - 3 * kHour);
        // An unknown controller and an unknown address are errors, not null answers.
        QVERIFY(isError(host->call(u"trends::firstDate"_s, {u"nowhere"_s, boiler, u"LAST_HOUR"_s})));
        QVERIFY(isError(host->call(u"trends::firstDate"_s, {u"plant"_s, u"[\"no.such\"]"_s, u"LAST_HOUR"_s})));
    }

    // Items are answered in time order, with each item carrying a numeric seq, state and value.
    void itemsInOrderAndThinned()
    {
        auto host = loaded(kSiemens);
        QVERIFY(host);
        auto items = [&](const QString &address, const QString &interval) {
            return host->array(u"trends::items"_s, {u"plant"_s, u"plant.trends"_s, address, interval});
        };
        // The last day: a sample every minute, in time order.
        const QJsonArray day = items(u"plant.boiler1"_s, u"LAST_24_HOURS"_s);
        // Both ends are included. From kNow minus one day to kNow at one-minute steps there are
        // 1,440 gaps, so 1,441 items.
        QCOMPARE(day.size(), 24 * 60 + 1);
        QCOMPARE(day.first()["date"].toInteger(), kNow - kDay);
        QCOMPARE(day.last()["date"].toInteger(), kNow);
        for (qsizetype i = 1; i < day.size(); ++i) QCOMPARE(day[i]["date"].toInteger() - day[i - 1]["date"].toInteger(), kMinute);
        for (const QJsonValue &v : day) {
            QVERIFY(v["seq"].isDouble() && v["state"].isDouble() && v["value"].isDouble());
            QVERIFY2(v["value"].toDouble() > 20 && v["value"].toDouble() < 90, qPrintable(QString::number(v["value"].toDouble())));
        }

        // Everything: thinned, in order, keeping the lowest and highest sample.
        const QList<demo::TrendSample> all = host->stored(u"plant.boiler1"_s);
        // The full record holds more samples than kMaxItems, so the EVERYTHING answer must be
        // thinned.
        QVERIFY(all.size() > demo::items::TrendSet::kMaxItems);
        const QJsonArray thinned = items(u"plant.boiler1"_s, u"EVERYTHING"_s);
        QVERIFY(thinned.size() <= demo::items::TrendSet::kMaxItems);
        QVERIFY(thinned.size() > demo::items::TrendSet::kMaxItems / 2);
        for (qsizetype i = 1; i < thinned.size(); ++i) QVERIFY(thinned[i]["date"].toInteger() > thinned[i - 1]["date"].toInteger());
        // The extremes are compared by exact equality, so thinning must keep actual stored values,
        // not averages.
        const auto [lo, hi] = std::minmax_element(all.cbegin(), all.cend(), [](auto &a, auto &b) { return a.value < b.value; });
        QList<double> values;
        for (const QJsonValue &v : thinned) values.append(v["value"].toDouble());
        QVERIFY(values.contains(lo->value));
        QVERIFY(values.contains(hi->value));

        // An enumeration: whole state values, a sample only where the state changes.
        const QJsonArray mode = items(u"plant.mode"_s, u"EVERYTHING"_s);
        // An enumeration answers only changes: no two neighbours share a value, and every value
        // after the first is one of the four plant modes 0 to 3.
        QVERIFY(mode.size() > 10);
        for (qsizetype i = 1; i < mode.size(); ++i) {
            QVERIFY(mode[i]["value"].toInt(-1) != mode[i - 1]["value"].toInt(-1));
            QVERIFY(QList<int>({0, 1, 2, 3}).contains(mode[i]["value"].toInt(-1)));
        }
        // An interval without samples answers null.
        QCOMPARE(host->call(u"trends::items"_s, {u"plant"_s, u"plant.trends"_s, u"plant.boiler1"_s, u"[0, 1000]"_s}), QString());
        // Naming an enumeration item where the trend tile belongs is refused.
        QVERIFY(isError(host->call(u"trends::items"_s, {u"plant"_s, u"plant.mode"_s, u"plant.boiler1"_s, u"LAST_HOUR"_s})));
    }

    void firstAndLastDate_data()
    {
        QTest::addColumn<QString>("addresses");
        QTest::addColumn<QString>("interval");
        QTest::addColumn<QString>("first");
        QTest::addColumn<QString>("last");
        // kNow falls on 12:00, so kNow minus 90 days already lies on a 30-minute boundary.
        // Flooring leaves it unchanged, and adding 30 minutes puts the first numeric sample at
        // kNow minus 90 days plus 30 minutes.
        const qint64 seedStart = (kNow - 90 * kDay) / (30 * kMinute) * (30 * kMinute) + 30 * kMinute;
        QTest::newRow("last hour") << u"[\"plant.boiler1\"]"_s << u"LAST_HOUR"_s << QString::number(kNow - kHour) << QString::number(kNow);
        QTest::newRow("everything") << u"[\"plant.boiler1\"]"_s << QString() << QString::number(seedStart) << QString::number(kNow);
        // Several addresses share one interval. With per-minute samples at both ends, first and
        // last are the interval's own bounds.
        QTest::newRow("several trends") << u"[\"plant.boiler1\",\"plant.chiller\"]"_s << u"LAST_WEEK"_s
                                        << QString::number(kNow - 7 * kDay) << QString::number(kNow);
        // No samples give null first and last dates, and so does an empty address list.
        QTest::newRow("before the history") << u"[\"plant.boiler1\"]"_s << u"[0, 1000]"_s << QString() << QString();
        QTest::newRow("no trends") << u"[]"_s << u"LAST_HOUR"_s << QString() << QString();
        // Changes only: the enumeration's first sample is where its record begins, on the hour.
        QTest::newRow("enumeration") << u"[\"plant.mode\"]"_s << QString()
                                     << QString::number((kNow - 90 * kDay) / kHour * kHour + kHour) << QString();
    }
    void firstAndLastDate()
    {
        QFETCH(QString, addresses);
        QFETCH(QString, interval);
        QFETCH(QString, first);
        QFETCH(QString, last);
        auto host = loaded(kSiemens);
        QVERIFY(host);
        QCOMPARE(host->call(u"trends::firstDate"_s, {u"plant"_s, addresses, interval}), first);
        const QString lastDate = host->call(u"trends::lastDate"_s, {u"plant"_s, addresses, interval});
        // A given last date must match exactly. If both dates are null, the last date must also be
        // null. Otherwise it must lie between the first date and the clock.
        if (!last.isNull()) QCOMPARE(lastDate, last);
        else if (first.isNull()) QCOMPARE(lastDate, QString());
        else QVERIFY(lastDate.toLongLong() >= first.toLongLong() && lastDate.toLongLong() <= kNow);
    }

    void previousItemOfAnEnumeration()
    {
        auto host = loaded(kSiemens);
        QVERIFY(host);
        const QJsonArray all = host->array(u"trends::items"_s, {u"plant"_s, u"plant.trends"_s, u"plant.mode"_s, u"EVERYTHING"_s});
        // The state in force when the last week began: the last change before it.
        const qint64 from = kNow - 7 * kDay;
        QJsonValue expected;
        for (const QJsonValue &v : all)
            if (v["date"].toInteger() < from) expected = v;
        QVERIFY(expected.isObject());
        const QJsonArray week = host->array(u"trends::items"_s, {u"plant"_s, u"plant.trends"_s, u"plant.mode"_s, u"LAST_WEEK"_s});
        // The week's first change is passed as the date to look back from, or a null date if the
        // week holds no change.
        const QString firstDate = week.isEmpty() ? QString() : QString::number(week.first()["date"].toInteger());
        const QJsonObject previous =
            QJsonDocument::fromJson(host->call(u"trends::previousItem"_s, {u"plant"_s, u"plant.mode"_s, firstDate, u"LAST_WEEK"_s}).toUtf8()).object();
        QCOMPARE(previous["date"], expected["date"]);
        QCOMPARE(previous["value"], expected["value"]);
        // Without samples in the interval: the same state, asked with a null date.
        QCOMPARE(QJsonDocument::fromJson(host->call(u"trends::previousItem"_s, {u"plant"_s, u"plant.mode"_s, {}, u"LAST_WEEK"_s}).toUtf8())
                     .object()["date"],
                 expected["date"]);
        // Nothing before the record, and numbers have no previous item.
        QCOMPARE(host->call(u"trends::previousItem"_s, {u"plant"_s, u"plant.mode"_s, {}, u"EVERYTHING"_s}), QString());
        QCOMPARE(host->call(u"trends::previousItem"_s, {u"plant"_s, u"plant.boiler1"_s, {}, u"LAST_WEEK"_s}), QString());
    }

    void stateInfoOfValue_data()
    {
        QTest::addColumn<QString>("target");
        QTest::addColumn<QString>("value");
        QTest::addColumn<QString>("answer");
        // Each row pairs a state value with its JSON answer, keys in sorted order. A decimal such
        // as 3.0 reads as state 3. An unknown state answers null, while a non-number or an unknown
        // item is an error.
        QTest::newRow("mode") << u"plant.mode"_s << u"2"_s << uR"({"color":"#C0392B","label":"Heating"})"_s;
        QTest::newRow("mode as a decimal") << u"plant.mode"_s << u"3.0"_s << uR"({"color":"#2471A3","label":"Cooling"})"_s;
        QTest::newRow("pump on") << u"plant.pump1"_s << u"1"_s << uR"({"color":"#2E9D5B","label":"On"})"_s;
        QTest::newRow("unknown state") << u"plant.mode"_s << u"9"_s << QString();
        QTest::newRow("not a number") << u"plant.mode"_s << u"Heating"_s << u"__MC_Error__"_s;
        QTest::newRow("unknown item") << u"no.such"_s << u"1"_s << u"__MC_Error__"_s;
    }
    void stateInfoOfValue()
    {
        QFETCH(QString, target);
        QFETCH(QString, value);
        QFETCH(QString, answer);
        auto host = loaded(kSiemens);
        QVERIFY(host);
        const QString got = host->call(u"trends::stateInfoOfValue"_s, {target, value});
        // The data's marker stands for any error answer, and only the prefix is checked.
        if (answer == u"__MC_Error__"_s) QVERIFY2(isError(got), qPrintable(got));
        else QCOMPARE(got, answer);
    }

    void stateColoursComeWithTheirStates()
    {
        auto host = loaded(kDark);
        QVERIFY(host);
        // The dark house's states carry their own colours, just like the plant's.
        QCOMPARE(host->call(u"trends::stateInfoOfValue"_s, {u"hp.mode"_s, u"1"_s}), uR"({"color":"#0B6E99","label":"Auto"})"_s);
    }

    void alarmsInTheInterval()
    {
        auto host = loaded(kSiemens);
        QVERIFY(host);
        const QStringList args{u"plant"_s, u"plant.trends"_s, u"LAST_3_MONTHS"_s};
        // Each alarm is a pair: "first" holds the alarm's fields and "second" holds the time it
        // ended, or null while it is still active.
        const QJsonArray alarms = host->array(u"trends::alarms"_s, args);
        QVERIFY(alarms.size() > 2);
        qint64 previous = 0;
        for (const QJsonValue &a : alarms) {
            const QJsonObject first = a["first"].toObject();
            // keys() of a QJsonObject is sorted, so this checks the exact set of six fields.
            QCOMPARE(first.keys(), QStringList({u"alarmClass"_s, u"dateStart"_s, u"eventMemberId"_s, u"message"_s, u"objectId"_s, u"objectType"_s}));
            QCOMPARE(first["message"].toString(), u"Boiler 2 burner fault"_s);
            // Alarms come ordered by start, non-decreasing.
            QVERIFY(first["dateStart"].toInteger() >= previous);
            previous = first["dateStart"].toInteger();
            // A null end reads as 0 and fails this check, so every alarm in the seeded history has
            // ended, after its start and no later than the clock. It also ends inside the
            // three-month window.
            QVERIFY(a["second"].toInteger() > previous && a["second"].toInteger() <= kNow);
            QVERIFY(a["second"].toInteger() >= kNow - 91 * kDay);
        }
        // The same history every time.
        QCOMPARE(host->array(u"trends::alarms"_s, args), alarms);

        // A custom range holds only the alarms that overlap it.
        const QJsonObject one = alarms.at(1)["first"].toObject();
        // Index 1 exists because more than two alarms were found. The range covers two
        // milliseconds from that alarm's start.
        const qint64 start = one["dateStart"].toInteger();
        const QJsonArray around = host->array(u"trends::alarms"_s, {u"plant"_s, u"plant.trends"_s,
                                                                   QStringLiteral("[%1, %2]").arg(start).arg(start + 1)});
        QVERIFY(around.contains(alarms.at(1)));
        // Overlap means the alarm started at or before the range's end and ended at or after its
        // start.
        for (const QJsonValue &a : around)
            QVERIFY(a["first"]["dateStart"].toInteger() <= start + 1 && a["second"].toInteger() >= start);

        // An alarm raised now is in the last hour, still active.
        host->h->engine().house().raiseAlarm(u"plant.boiler2"_s, kNow - 5 * kMinute);
        const QJsonArray hour = host->array(u"trends::alarms"_s, {u"plant"_s, u"plant.trends"_s, u"LAST_HOUR"_s});
        QVERIFY(!hour.isEmpty());
        QCOMPARE(hour.last()["first"]["dateStart"].toInteger(), kNow - 5 * kMinute);
        QVERIFY(hour.last()["second"].isNull());
        QCOMPARE(host->call(u"trends::alarms"_s, {u"plant"_s, u"plant.trends"_s, u"[0, 1000]"_s}), u"[]"_s);

        // An alarm a house starts with (never raised by the simulation) lies in the data, not at 1970.
        auto dark = loaded(kDark);
        QVERIFY(dark);
        // The dark house's opening alarm must carry a start inside the last day, not a zero time.
        const QJsonArray darkDay = dark->array(u"trends::alarms"_s, {u"home"_s, u"energy.trends"_s, u"LAST_24_HOURS"_s});
        QVERIFY(!darkDay.isEmpty());
        for (const QJsonValue &a : darkDay) QVERIFY(a["first"]["dateStart"].toInteger() > kNow - kDay);
        QVERIFY(darkDay.last()["second"].isNull());
    }

    void syncReportsMetaOnceAfterItsDelay()
    {
        auto host = loaded(kSiemens);
        QVERIFY(host);
        const QString manager = u"plant.trends-TrendManager"_s;
        // The listener is keyed by the tile's manager name, and notifications to it are prefixed
        // with that name.
        QCOMPARE(host->call(u"listeners::addStateUpdateListener"_s, {manager}), QString());
        const QString before = host->call(u"trends::lastDate"_s, {u"plant"_s, u"[\"plant.boiler1\"]"_s, u"LAST_HOUR"_s});
        QCOMPARE(before, QString::number(kNow));

        // Ten minutes later the tile asks three times before the first is delivered.
        host->h->engine().setNowForTest(kNow + 10 * kMinute);
        for (const QString &addresses : {u"[\"plant.boiler1\"]"_s, u"[\"plant.mode\",\"plant.boiler1\"]"_s, u"[\"plant.chiller\"]"_s})
            QCOMPARE(host->call(u"trends::sync"_s, {u"plant"_s, addresses, u"LAST_HOUR"_s}), QString());
        // Three requests leave one pending synchronisation. The hour-long timer keeps it from
        // firing during settle, so nothing is delivered and the history still ends at kNow.
        QVERIFY(host->trends->isSyncPending());
        host->h->settle();
        QVERIFY(host->h->inboundOf(kNotify).isEmpty());
        QCOMPARE(host->call(u"trends::lastDate"_s, {u"plant"_s, u"[\"plant.boiler1\"]"_s, u"LAST_HOUR"_s}), before);

        // finishSync runs the pending work at once. QTRY_COMPARE spins the event loop until
        // exactly one META notification has arrived, so the three requests produce one report.
        host->trends->finishSync();
        QTRY_COMPARE(host->h->inboundOf(kNotify), QStringList{manager + u"__:__META"_s});
        QVERIFY(!host->trends->isSyncPending());
        // The history reaches the clock: every minute of the ten.
        for (const QString &address : {u"plant.boiler1"_s, u"plant.chiller"_s})
            QCOMPARE(host->call(u"trends::lastDate"_s, {u"plant"_s, u"[\""_s + address + u"\"]"_s, u"LAST_HOUR"_s}),
                     QString::number(kNow + 10 * kMinute));
        // The stored range starts one millisecond after kNow, leaving out the sample at kNow. One
        // new sample per minute makes ten.
        QCOMPARE(host->stored(u"plant.boiler1"_s, kNow + 1, kNow + 10 * kMinute).size(), 10);

        // Refused before anything is queued.
        QVERIFY(isError(host->call(u"trends::sync"_s, {u"plant"_s, u"[\"no.such\"]"_s, u"LAST_HOUR"_s})));
        QVERIFY(isError(host->call(u"trends::sync"_s, {u"plant"_s, u"[\"plant.boiler1\"]"_s, u"SOMETIME"_s})));
        // A refused request leaves nothing pending.
        QVERIFY(!host->trends->isSyncPending());
    }

    void syncFiresOnItsOwnTimer()
    {
        auto host = std::make_unique<Host>();
        demo::DemoOptions o = DemoHarness::testOptions({});
        o.catalogue.clear();
        // A zero delay lets the synchronisation fire from the event loop alone, which QTRY_COMPARE
        // keeps spinning until the notification arrives.
        o.trendSyncMs = 0;
        host->h = std::make_unique<DemoHarness>(o);
        host->h->engine().setNowForTest(kNow);
        QCOMPARE(host->call(u"config::loadFromCloud"_s, {kLight}), u"true"_s);
        QCOMPARE(host->call(u"listeners::addStateUpdateListener"_s, {u"climate.trends-TrendManager"_s}), QString());
        QCOMPARE(host->call(u"trends::sync"_s, {u"boiler"_s, u"[\"lr.temp\"]"_s, u"LAST_24_HOURS"_s}), QString());
        QTRY_COMPARE(host->h->inboundOf(kNotify), QStringList{u"climate.trends-TrendManager__:__META"_s});
    }

    // A synchronisation asked for in one house and due after the user switched
    // to another is dropped, not run against the other house's trends.
    void syncOfAnotherHouseIsDropped()
    {
        auto host = loaded(kDark);
        QVERIFY(host);
        QCOMPARE(host->call(u"trends::sync"_s, {u"home"_s, u"[\"bat.soc\"]"_s, u"LAST_24_HOURS"_s}), QString());
        QVERIFY(host->trends->isSyncPending());
        // Loading another house while a synchronisation is still pending is the case under test.
        QCOMPARE(host->call(u"config::loadFromCloud"_s, {kLight}), u"true"_s);
        QCOMPARE(host->call(u"listeners::addStateUpdateListener"_s, {u"climate.trends-TrendManager"_s}), QString());
        // A warning matching this pattern fails the test, so the stale request must be dropped
        // without being reported as a failed synchronisation.
        QTest::failOnWarning(QRegularExpression(u"Trend synchronisation failed"_s));
        host->trends->finishSync();
        host->h->settle();
        QVERIFY(host->h->inboundOf(kNotify).isEmpty());
        // The new house's own request runs as ever.
        QCOMPARE(host->call(u"trends::sync"_s, {u"boiler"_s, u"[\"lr.temp\"]"_s, u"LAST_24_HOURS"_s}), QString());
        host->trends->finishSync();
        QTRY_COMPARE(host->h->inboundOf(kNotify), QStringList{u"climate.trends-TrendManager__:__META"_s});
    }

    void seedIsDeterministic()
    {
        QTemporaryDir a, b;
        auto one = loaded(kDark, a.path());
        auto two = loaded(kDark, b.path());
        QVERIFY(one && two);
        // Two hosts with separate data folders must seed identical histories. Both the answered
        // items and the stored samples are compared, and the size bound rules out two matching
        // empty answers.
        for (const QString &address : {u"pv.power"_s, u"bat.soc"_s, u"house.power"_s, u"hp.mode"_s}) {
            const QStringList args{u"home"_s, u"energy.trends"_s, address, u"EVERYTHING"_s};
            const QString first = one->call(u"trends::items"_s, args);
            QVERIFY(first.size() > 100);
            QCOMPARE(two->call(u"trends::items"_s, args), first);
            QCOMPARE(one->stored(address), two->stored(address));
        }
        QVERIFY(one->trends->lastSeedSamples() > 0);
        // Seeded once: loading again keeps the stored history as it is.
        const QList<demo::TrendSample> before = one->stored(u"pv.power"_s);
        // Destroying the first host releases its store before the same folder is loaded again.
        one.reset();
        auto again = loaded(kDark, a.path());
        QVERIFY(again);
        QCOMPARE(again->call(u"trends::firstDate"_s, {u"home"_s, u"[\"pv.power\"]"_s, {}}), QString::number(before.first().t));
        // A store that already holds a history is not seeded again: zero samples are added and the
        // first date is the one stored before.
        QCOMPARE(again->trends->lastSeedSamples(), 0);
        QCOMPARE(again->stored(u"pv.power"_s), before);
    }

    void odsExport()
    {
        auto host = loaded(kSiemens);
        QVERIFY(host);
        // From the start of one day to one millisecond before the next: a single full day, so both
        // dates in the file name are that day.
        const qint64 from = at(14, 0), to = at(15, 0) - 1;
        const QString path = host->call(u"trends::odsExport"_s, {u"plant"_s, u"[\"plant.boiler1\",\"plant.mode\"]"_s,
                                                                 QString::number(from), QString::number(to)});
        QCOMPARE(path, QDir(host->documents.path()).filePath(u"Temperatures 2026-12-14 - 2026-12-14.ods"_s));
        // The confirmation message shows the path with the platform's native separators.
        QCOMPARE(host->h->inboundOf(u"messages::show"_s), QStringList{u"Trends exported to "_s + QDir::toNativeSeparators(path)});
        // No partial file with a .part suffix may be left beside the export.
        QVERIFY(!QFile::exists(path + u".part"_s));

        const QList<ZipEntry> entries = unzip(path);
        // OpenDocument puts the mimetype entry first and uncompressed, then the manifest naming
        // content.xml, then the content.
        QCOMPARE(entries.size(), 3);
        QCOMPARE(entries[0].name, u"mimetype"_s);
        QVERIFY(entries[0].stored);
        QCOMPARE(entries[0].data, QByteArray("application/vnd.oasis.opendocument.spreadsheet"));
        QCOMPARE(entries[1].name, u"META-INF/manifest.xml"_s);
        QVERIFY(entries[1].data.contains("full-path=\"content.xml\""));
        QCOMPARE(entries[2].name, u"content.xml"_s);

        const auto tables = sheets(entries[2].data);
        // QMap sorts its keys, so the two sheet names come in alphabetical order.
        QCOMPARE(tables.keys(), QStringList({u"Hourly values"_s, u"Per-minute values"_s}));
        const QList<QStringList> &hourly = tables[u"Hourly values"_s];
        const QList<QStringList> &minutes = tables[u"Per-minute values"_s];
        const QStringList header{u"Time"_s, u"Boiler 1 flow"_s, u"Plant mode"_s};
        QCOMPARE(hourly.first(), header);
        QCOMPARE(minutes.first(), header);
        // One row per hour of the day, each the hour's average.
        QCOMPARE(hourly.size(), 1 + 24);
        const QList<demo::TrendSample> tenOClock = host->stored(u"plant.boiler1"_s, at(14, 10), at(14, 11) - 1);
        QVERIFY(!tenOClock.isEmpty());
        double sum = 0;
        for (const demo::TrendSample &s : tenOClock) sum += s.value;
        QCOMPARE(hourly[11][0], u"2026-12-14T10:00:00"_s);
        QCOMPARE(hourly[11][1].toDouble(), std::round(sum / double(tenOClock.size()) * 1000) / 1000);
        // Each stored sample of the day on its own row, with the mode in force then.
        const QList<demo::TrendSample> samples = host->stored(u"plant.boiler1"_s, from, to);
        QCOMPARE(minutes.size(), 1 + samples.size()); // the mode changes on the hour, where there are samples too
        // The middle sample of the day is found by its time written as the sheet writes it, to the
        // second.
        const demo::TrendSample &some = samples[samples.size() / 2];
        const QStringList row = *std::find_if(minutes.cbegin(), minutes.cend(), [&](const QStringList &r) { return r[0] == utc(some.t); });
        QCOMPARE(row[1].toDouble(), some.value);
        // The mode shown must be the last change at or before the sample. Asking for one before t
        // + 1 takes in a change stamped at the sample's own millisecond.
        const std::optional<demo::TrendSample> mode =
            host->h->engine().store().trendSampleBefore(kSiemens, u"plant.mode"_s, some.t + 1);
        QVERIFY(mode);
        // A mode value indexes these names as states 0 to 3.
        const QStringList modeNames{u"Off"_s, u"Automatic"_s, u"Heating"_s, u"Cooling"_s};
        QCOMPARE(row[2], modeNames.value(int(mode->value)));

        // A second export of the same range does not overwrite the first.
        const QString second = host->call(u"trends::odsExport"_s, {u"plant"_s, u"[\"plant.boiler1\"]"_s, QString::number(from),
                                                                   QString::number(to)});
        // An existing file of the same name gets " (2)" added before the extension rather than
        // being replaced.
        QCOMPARE(QFileInfo(second).fileName(), u"Temperatures 2026-12-14 - 2026-12-14 (2).ods"_s);
    }

    void csvExportHoldsSamplesAndEvents()
    {
        auto host = loaded(kSiemens);
        QVERIFY(host);
        // The export covers the last 30 days, the same span as LAST_MONTH, which is used below to
        // count alarms.
        const qint64 from = kNow - 30 * kDay, to = kNow;
        const QString path = host->call(u"trends::csvExport"_s, {u"plant"_s, u"[\"plant.chiller\",\"plant.pump1\"]"_s,
                                                                 QString::number(from), QString::number(to)});
        QVERIFY2(path.endsWith(u".csv"_s) && QFile::exists(path), qPrintable(path));
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QStringList lines = QString::fromUtf8(file.readAll()).split(u'\n', Qt::SkipEmptyParts);
        // Six tab-separated columns: time, kind of row, trend label, address, value and text.
        QCOMPARE(lines.first(), u"Time\tKind\tTrend\tAddress\tValue\tText"_s);
        QMap<QString, int> kinds;
        QString previous;
        for (const QString &line : lines.mid(1)) {
            const QStringList cells = line.split(u'\t');
            QCOMPARE(cells.size(), 6);
            // The time cells are compared as text against the row before.
            QVERIFY2(cells[0] >= previous, qPrintable(line)); // in time order
            previous = cells[0];
            ++kinds[cells[1]];
            if (cells[1] == u"Mode change"_s) QVERIFY(cells[5] == u"On"_s || cells[5] == u"Off"_s);
        }
        // Each stored sample of the number is a Sample row. Each stored sample of the pump, being
        // a change, is a Mode change row.
        QCOMPARE(kinds.value(u"Sample"_s), host->stored(u"plant.chiller"_s, from, to).size());
        QCOMPARE(kinds.value(u"Mode change"_s), host->stored(u"plant.pump1"_s, from, to).size());
        int raised = 0;
        // Alarms that started before the export range are not counted as raised within it.
        for (const QJsonValue &a : host->array(u"trends::alarms"_s, {u"plant"_s, u"plant.trends"_s, u"LAST_MONTH"_s}))
            if (a["first"]["dateStart"].toInteger() >= from) ++raised;
        QVERIFY(raised > 0);
        QCOMPARE(kinds.value(u"Alarm raised"_s), raised);
        QCOMPARE(kinds.value(u"Alarm cleared"_s), raised); // none of the history is still active
    }

    void exportFailuresAreErrors_data()
    {
        QTest::addColumn<QString>("method");
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<bool>("blockedFolder");
        // The range is the last day, valid for every row, so only the named fault makes the call
        // fail.
        const QString s = QString::number(kNow - kDay), e = QString::number(kNow);
        QTest::newRow("ods to a folder that cannot be made") << u"trends::odsExport"_s << QStringList{u"plant"_s, u"[\"plant.boiler1\"]"_s, s, e} << true;
        QTest::newRow("csv to a folder that cannot be made") << u"trends::csvExport"_s << QStringList{u"plant"_s, u"[\"plant.boiler1\"]"_s, s, e} << true;
        QTest::newRow("unknown trend") << u"trends::odsExport"_s << QStringList{u"plant"_s, u"[\"no.such\"]"_s, s, e} << false;
        QTest::newRow("no trends") << u"trends::csvExport"_s << QStringList{u"plant"_s, u"[]"_s, s, e} << false;
        QTest::newRow("start is no time") << u"trends::odsExport"_s << QStringList{u"plant"_s, u"[\"plant.boiler1\"]"_s, u"yesterday"_s, e} << false;
        QTest::newRow("ends before it starts") << u"trends::odsExport"_s << QStringList{u"plant"_s, u"[\"plant.boiler1\"]"_s, e, s} << false;
    }
    void exportFailuresAreErrors()
    {
        QFETCH(QString, method);
        QFETCH(QStringList, args);
        QFETCH(bool, blockedFolder);
        // Built by hand, because the documents folder must be set before the harness is created.
        auto host = std::make_unique<Host>();
        // A file where a folder should be: no one can write below it, not even root.
        QFile blocker(QDir(host->documents.path()).filePath(u"blocker"_s));
        QVERIFY(blocker.open(QIODevice::WriteOnly));
        blocker.close();
        demo::DemoOptions o = DemoHarness::testOptions({});
        o.catalogue.clear();
        // Placing Documents below a regular file makes the folder impossible to create, whatever
        // the user's rights.
        o.documentsDir = blockedFolder ? blocker.fileName() + u"/Documents"_s : host->documents.path();
        host->h = std::make_unique<DemoHarness>(o);
        host->h->engine().setNowForTest(kNow);
        QCOMPARE(host->call(u"config::loadFromCloud"_s, {kSiemens}), u"true"_s);

        const QString answer = host->call(method, args);
        QVERIFY2(isError(answer), qPrintable(answer));
        // A folder failure must say so in its message.
        if (blockedFolder) QVERIFY2(answer.contains(u"cannot be"_s), qPrintable(answer));
        // A failed export shows no confirmation.
        QVERIFY(host->h->inboundOf(u"messages::show"_s).isEmpty());
        // Only the blocker remains, so a failed export leaves no file, partial or whole, in the
        // documents folder.
        QCOMPARE(QDir(host->documents.path()).entryList(QDir::Files | QDir::NoDotAndDotDot), QStringList{u"blocker"_s});
    }

    void exportFileNames_data()
    {
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("name");
        // The title is cleaned: slashes, backslashes, colons and angle brackets become
        // underscores, leading dots are dropped, and an empty title becomes "Trends". A title of "
        // / " ends as a single underscore, so surrounding spaces go. Letters outside ASCII stay.
        QTest::newRow("plain") << u"Temperatures"_s << u"Temperatures 2026-12-01 - 2026-12-15.ods"_s;
        QTest::newRow("separators") << u"../a/b\\c:d"_s << u"_a_b_c_d 2026-12-01 - 2026-12-15.ods"_s;
        QTest::newRow("leading dots") << u"..hidden"_s << u"hidden 2026-12-01 - 2026-12-15.ods"_s;
        QTest::newRow("nothing left") << u" / "_s << u"_ 2026-12-01 - 2026-12-15.ods"_s;
        QTest::newRow("empty") << u""_s << u"Trends 2026-12-01 - 2026-12-15.ods"_s;
        QTest::newRow("other letters stay") << u"Wärme <Süd>"_s << u"Wärme _Süd_ 2026-12-01 - 2026-12-15.ods"_s;
    }
    void exportFileNames()
    {
        QFETCH(QString, title);
        QFETCH(QString, name);
        // The range's first and last day give the two dates in the name. A last time late in the
        // day still names that day.
        QCOMPARE(demo::items::exportFileName(title, at(1, 0), at(15, 23, 59), u"ods"_s), name);
    }
};

// Runs the tests under a QCoreApplication, without a GUI.
QTEST_GUILESS_MAIN(TestTrendMethods)
#include "test_trend_methods.moc"
