// The trend tile. Pure: the JSON readers of trends, samples and alarms (good
// records and each bad field), values as numbers, an alarm's date range, and
// the day bounds in a fixed time zone (days of a clock change too). On a
// scripted host: what init reads (shown trends, stored selections, the
// interval, the three registrations on the trend manager), the reload (one
// instant widened to a millisecond, an enumeration known only by its previous
// state, state names looked up once, a failed lookup, a reload that changes
// nothing, relative axes), the collapse of sync requests and the button rows
// that stay while the tile loads. In a window: a tap that spans the start of a
// load, the dialogs, and full screen left by Escape. On the demo host core: the plant's
// tile as it starts, and an export that writes the host's file.
#include "demo_session.h"
#include "qml_view.h"
#include "tile_views.h"
#include "toast_log.h"
#include "wait_task.h"
#include "wait_until.h"

#include "host/inprocess_transport.h"
#include "host/method_channel.h"
#include "model/config_theme.h"
#include "model/gc.h"
#include "model/listeners.h"
#include "ui/back_key.h"
#include "ui/date_range_picker_state.h"
#include "ui/icons.h"
#include "ui/navigator.h"
#include "ui/popups.h"
#include "utils/error_report.h"
#include "utils/errors.h"
#include "utils/mc.h"
#include "utils/translation.h"
#include "widgets/trends/trend_model.h"
#include "widgets/trends/trends_widget.h"

#include <QDateTime>
#include <QDir>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QHash>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSignalSpy>
#include <QtTest>

#include <ctime>
#include <functional>
#include <memory>

using namespace Qt::StringLiterals;

namespace {

// Every date of this program is read in one zone with clock changes.
const bool kBerlin = [] {
    // Runs during static initialisation, before the main that QTEST_MAIN defines, so the zone is
    // in force before any QDateTime is built. tzset makes the C library read TZ again now, rather
    // than at some later time call of its own.
    qputenv("TZ", "Europe/Berlin");
    tzset();
    return true;
}();

// A host core that answers per method from a function of the arguments and
// records every call but log lines.
class TrendHost {
public:
    using Answer = std::function<QString(const QStringList &args)>;
    // One recorded call: the method name and its arguments, already split and with null markers
    // turned into null strings.
    struct Call {
        QString method;
        QStringList args;
    };

    // The UI end of the in-process pair becomes the channel MC sends through, and the host end
    // answers through handle. MC::init must run before any tile is created. The listener reset
    // keeps registrations from an earlier test out of Listeners::registrations.
    TrendHost()
    {
        auto [a, b] = host::InProcessTransport::createPair();
        m_ui = std::make_unique<host::MethodChannel>(std::move(a));
        m_host = std::make_unique<host::MethodChannel>(std::move(b));
        m_host->setHandler([this](host::codec::MethodCall &&call, host::Responder r) { handle(std::move(call), r); });
        MC::init(m_ui.get());
        Listeners::resetForTest();
    }

    // A second answer for the same method replaces the first, which is how a test overrides what
    // scriptHouse set.
    void on(const QString &method, Answer answer) { m_answers[method] = std::move(answer); }
    // A null text makes the host answer with an empty value, which the tests use for "nothing
    // stored" or "no state".
    void set(const QString &method, const QString &text)
    {
        on(method, [text](const QStringList &) { return text; });
    }
    // Counts only recorded calls, so "log::" methods never add to it.
    [[nodiscard]] int count(const QString &method) const
    {
        int n = 0;
        for (const Call &c : m_calls) n += c.method == method;
        return n;
    }
    // The calls of one method in the order they arrived, so first() is the earliest and last() the
    // latest.
    [[nodiscard]] QList<Call> callsOf(const QString &method) const
    {
        QList<Call> out;
        for (const Call &c : m_calls)
            if (c.method == method) out.append(c);
        return out;
    }

private:
    // Log lines are answered at once and left out of m_calls, so counts reflect only real
    // requests. Other calls are split on the "__:__" separator, so "c__:__e1" gives {"c", "e1"}. A
    // null argument text gives an empty list, and any "__NULL__" piece becomes a null QString. A
    // method with no scripted answer gets an empty value.
    void handle(host::codec::MethodCall &&call, host::Responder r)
    {
        const QString argText = call.argument.toText();
        if (call.method.startsWith(QLatin1String("log::"))) {
            r.success({});
            return;
        }
        QStringList args;
        if (!argText.isNull())
            for (const QString &a : argText.split(u"__:__"_s)) args << (a == QLatin1String("__NULL__") ? QString() : a);
        m_calls.append({call.method, args});
        const auto it = m_answers.constFind(call.method);
        const QString text = it == m_answers.constEnd() ? QString() : it.value()(args);
        // "FAIL" is still sent through success(), but as a value carrying the "__MC_Error__"
        // prefix. aFailedSyncEndsTheLoad and the state lookups check that the tile treats this as
        // a failed call.
        if (text == QLatin1String("FAIL")) r.success(host::Value(u"__MC_Error__scripted failure"_s));
        else r.success(text.isNull() ? host::Value() : host::Value(text));
    }

    // The channel MC was given. It must live as long as any tile that sends calls, which is why
    // init replaces the whole host each test.
    std::unique_ptr<host::MethodChannel> m_ui;
    std::unique_ptr<host::MethodChannel> m_host;
    // One answer function per method name. A lookup miss gives a null answer.
    QHash<QString, Answer> m_answers;
    // Every non-log call in arrival order, read by count and callsOf.
    QList<Call> m_calls;
};

constexpr qint64 kFirst = 1'780'000'000'000; // 2026-05-28 20:26:40 UTC
// One hour after kFirst (3,600,000 ms), so the scripted range spans exactly an hour.
constexpr qint64 kLast = kFirst + 3'600'000;

// Three trends that cover a type in upper case, a hidden trend with a null colour and an empty
// target, and an enumeration with a target. The addresses a1, a2 and e1 are what the trends::items
// script in scriptHouse keys on.
const QString kConfigured = uR"([
    {"shown": true, "label": "Supply", "address": "a1", "color": "#FF0000", "targetUid": null, "type": "NUMBER"},
    {"shown": false, "label": "Return", "address": "a2", "color": null, "targetUid": "", "type": "number"},
    {"shown": true, "label": "Pump", "address": "e1", "color": "#0000FF", "targetUid": "pump", "type": "enum"}
])"_s;

// Each value is inserted unquoted, so "true", "null" or "20.5" become JSON literals rather than
// strings. For example, {{5, "1"}} gives [{"seq":1,"date":5,"state":0,"value":1}]. An empty list
// gives "[]".
QString itemsJson(const QList<std::pair<qint64, QString>> &samples)
{
    QStringList out;
    for (const auto &[date, value] : samples)
        out << u"{\"seq\":1,\"date\":%1,\"state\":0,\"value\":%2}"_s.arg(date).arg(value);
    return u'[' + out.join(u',') + u']';
}

// Returns null both before any series is loaded and when no series has that id. Series are matched
// by id, which the tests expect to be the trend's label.
const TrendSeries *seriesOf(const TrendsWidgetState &state, const QString &id)
{
    if (!state.series()) return nullptr;
    for (const TrendSeries &s : *state.series())
        if (s.id == id) return &s;
    return nullptr;
}

// An unset list and an empty list both give an empty result, so QCOMPARE cannot tell them apart.
QStringList labelsOf(const std::optional<QList<TrendInfo>> &trends)
{
    QStringList out;
    if (trends)
        for (const TrendInfo &t : *trends) out << t.label;
    return out;
}

// Converting to UTC first makes every expected text end in Z whatever zone the value carries. For
// example, 1 July 00:00 in summer Berlin (UTC+2) gives "2026-06-30T22:00:00.000Z".
QString utcIso(const QDateTime &t) { return t.toUTC().toString(Qt::ISODateWithMs); }

} // namespace

class TestTrendsWidget : public QObject {
    Q_OBJECT

    std::unique_ptr<TrendHost> host;
    // Built once in initTestCase and shared by every window the tests open.
    std::unique_ptr<QQmlEngine> engine;
    // Replaced by each showTile and destroyed in cleanup after the popups are closed.
    std::unique_ptr<QQuickWindow> window;
    // Holds the demo session's data folder. It must outlive the session created on top of it.
    std::unique_ptr<QTemporaryDir> dir;
    std::unique_ptr<DemoSession> demo;

    // The demo house with the plant's trend tile, as the launcher leaves it.
    void startDemo()
    {
        // Drops the scripted host and any earlier demo session, so only the new session's host
        // core answers.
        host.reset();
        demo.reset();
        dir = std::make_unique<QTemporaryDir>(); // a data folder of its own: no choices stored before
        demo = std::make_unique<DemoSession>(dir->path());
        demo->startApp();
        QVERIFY(demo->loadHouse(u"C-DEMO-VELT-R003"_s));
    }

    // The widget "w" of manager "m" and controller "c": Supply (numbers),
    // Return (hidden) and Pump (an enumeration), with an hour of samples.
    void scriptHouse()
    {
        // Alarms are off, so the series hold only trends, and host data answers do not depend on
        // an alarm call.
        host->set(u"trendsWidget::showAlarms"_s, u"false"_s);
        host->set(u"trendsWidget::manager"_s, u"m"_s);
        // The controller "c" comes first in every sync, items and export call asserted later.
        host->set(u"topologyItem::controller"_s, u"c"_s);
        host->set(u"topologyItem::type"_s, u"TrendsWidget"_s);
        host->set(u"trendsWidget::configuredTrends"_s, kConfigured);
        host->set(u"trends::firstDate"_s, QString::number(kFirst));
        host->set(u"trends::lastDate"_s, QString::number(kLast));
        // The address is the third argument (index 2), so each configured trend gets its own
        // samples. Any other address gets a null answer.
        host->on(u"trends::items"_s, [](const QStringList &args) {
            if (args.value(2) == u"a1") return itemsJson({{kFirst, u"20.5"_s}, {kLast, u"22"_s}});
            if (args.value(2) == u"a2") return itemsJson({{kFirst, u"true"_s}});
            if (args.value(2) == u"e1") return itemsJson({{kFirst + 60'000, u"1"_s}, {kFirst + 120'000, u"1"_s}});
            return QString();
        });
        // The value is the second argument, so value "1" yields the label "State 1" with a fixed
        // colour.
        host->on(u"trends::stateInfoOfValue"_s, [](const QStringList &args) {
            return u"{\"label\":\"State %1\",\"color\":\"#00FF00\"}"_s.arg(args.value(1));
        });
    }

    // A tile state for "w" on the scripted host, its init and first reload done.
    std::unique_ptr<TrendsWidgetState> startTile()
    {
        // The item id is set before componentComplete, as QML would do, because completion is what
        // starts init.
        auto state = std::make_unique<TrendsWidgetState>();
        state->setItemId(u"w"_s);
        state->componentComplete();
        // Returns null on timeout, so a caller's QVERIFY(state) fails instead of the test reading
        // a half-started tile.
        if (!waitUntil([&] { return state->initialised() && state->series().has_value(); })) return nullptr;
        return state;
    }

    // The tile of `id` in a phone-sized window, loaded.
    TrendsWidgetState *showTile(const QString &id = u"w"_s)
    {
        // The tile sits in a page 420 wide, which is phone-sized. Tests that need the desktop
        // buttons set GC's override before calling.
        window = view::makeWindow(
            *engine,
            view::pageWindowQml(u"TrendsWidget { objectName: \"tile\"; itemId: \"%1\"; width: 420 }"_s.arg(id))
                .toUtf8()
                .constData());
        if (!window) return nullptr;
        // Escape reaches the navigator's back handling only through this, which
        // fullScreenAndBackByEscape relies on.
        BackKey::install(window.get());
        TrendsWidgetState *state = nullptr;
        // The tile item may not exist on the first polls, so each poll searches for it again and
        // reads its state through the trendsState property.
        const bool ready = waitUntil([&] {
            QQuickItem *tile = view::findItem(window->contentItem(), u"tile"_s);
            state = tile ? qobject_cast<TrendsWidgetState *>(tile->property("trendsState").value<QObject *>()) : nullptr;
            return state && state->initialised() && state->series().has_value();
        });
        return ready ? state : nullptr;
    }

    // The button of the column on top, once nothing moves.
    QQuickItem *button(const QString &name) const
    {
        // Waits out any page transition first. A button found mid-transition may belong to a page
        // about to leave.
        if (Navigator *root = Navigator::root())
            if (!waitUntil([&] { return !root->view()->property("busy").toBool(); })) return nullptr;
        // A frame drawn since: a column rebuilt just now has its buttons in place.
        QSignalSpy frames(window.get(), &QQuickWindow::frameSwapped);
        window->update();
        if (!waitUntil([&] { return frames.count() > 0; })) return nullptr;
        // Matches by the "trendButton_" prefix plus the place name and takes the first visible
        // one. With two pages up, that is the one on top.
        const QList<QQuickItem *> found = view::visibleNamed(window->contentItem(), u"trendButton_"_s + name);
        return found.isEmpty() ? nullptr : found.first();
    }

    // Polls Popups by object name until it opens. Returns null on timeout so the caller's QVERIFY
    // fails with a clear cause.
    QObject *waitForDialog(const QString &name, int timeoutMs = 5000)
    {
        QObject *popup = nullptr;
        if (!waitUntil([&] { return (popup = view::openPopup(name)) != nullptr; }, timeoutMs)) return nullptr;
        return popup;
    }

    // The dialog's logic is reached through its "state" property. A null popup or a state of
    // another type gives null.
    static TrendDialogState *dialogState(QObject *popup)
    {
        return popup ? qobject_cast<TrendDialogState *>(popup->property("state").value<QObject *>()) : nullptr;
    }

private Q_SLOTS:
    void initTestCase()
    {
        // Reading kBerlin ties the zone setup to the test run. A false value would stop every test
        // here.
        QVERIFY(kBerlin);
        engine = view::makeEngine();
    }

    void init()
    {
        // A fresh host per test starts every call count at zero and drops answers scripted by the
        // previous test.
        host = std::make_unique<TrendHost>();
        ConfigTheme::resetForTest();
        // English is forced so dialog titles and toasts compare against English texts.
        Translation::systemLanguage = u"en"_s;
        // Each test starts as a phone unless it sets the override itself.
        GC::setDesktopOverride(std::nullopt);
    }

    void cleanup()
    {
        // Popups are closed and confirmed gone before the window they belong to is destroyed, so
        // none is left open for the next test.
        for (QObject *popup : Popups::openPopups()) QMetaObject::invokeMethod(popup, "close");
        QTRY_VERIFY(Popups::openPopups().isEmpty());
        window.reset();
        host.reset();
        demo.reset();
        GC::setDesktopOverride(std::nullopt);
    }

    // Readers

    void trendInfo_data()
    {
        // Each valid row changes one field of good(); each invalid row breaks one required field.
        QTest::addColumn<QString>("json");
        QTest::addColumn<bool>("valid");
        QTest::addColumn<QString>("label");
        QTest::addColumn<bool>("isEnum");
        QTest::addColumn<QString>("color"); // empty: none

        // A record that passes: shown, label, address and target, plus whatever extra fields the
        // row appends.
        const auto good = [](const QString &extra) {
            return u"{\"shown\":true,\"label\":\"T\",\"address\":\"a\",\"targetUid\":\"u\"%1}"_s.arg(extra);
        };
        QTest::newRow("number") << good(u",\"type\":\"NUMBER\",\"color\":\"#ff0000\""_s) << true << u"T"_s << false
                                << u"#ff0000"_s;
        // The type is matched without regard to case. A missing or unknown type, such as "TEXT",
        // is read as a number.
        QTest::newRow("enum in any case") << good(u",\"type\":\"eNuM\""_s) << true << u"T"_s << true << QString();
        QTest::newRow("no type") << good(QString()) << true << u"T"_s << false << QString();
        QTest::newRow("other type") << good(u",\"type\":\"TEXT\""_s) << true << u"T"_s << false << QString();
        // A null colour, an empty colour and a text that is not a colour all leave the colour
        // unset rather than failing.
        QTest::newRow("null colour") << good(u",\"color\":null"_s) << true << u"T"_s << false << QString();
        QTest::newRow("empty colour") << good(u",\"color\":\"\""_s) << true << u"T"_s << false << QString();
        QTest::newRow("not a colour") << good(u",\"color\":\"zz\""_s) << true << u"T"_s << false << QString();
        // targetUid may be left out entirely, but when present it must be a text or null.
        QTest::newRow("no target") << u"{\"shown\":false,\"label\":\"T\",\"address\":\"a\"}"_s << true << u"T"_s << false
                                   << QString();
        // Not an object, shown missing or not a boolean, label not a text, or address missing:
        // each is rejected with an exception.
        QTest::newRow("no object") << u"[1]"_s << false << QString() << false << QString();
        QTest::newRow("shown missing") << u"{\"label\":\"T\",\"address\":\"a\"}"_s << false << QString() << false
                                       << QString();
        QTest::newRow("shown a text") << u"{\"shown\":\"true\",\"label\":\"T\",\"address\":\"a\"}"_s << false
                                      << QString() << false << QString();
        QTest::newRow("label a number") << u"{\"shown\":true,\"label\":1,\"address\":\"a\"}"_s << false << QString()
                                        << false << QString();
        QTest::newRow("address missing") << u"{\"shown\":true,\"label\":\"T\"}"_s << false << QString() << false
                                         << QString();
        QTest::newRow("target a number") << u"{\"shown\":true,\"label\":\"T\",\"address\":\"a\",\"targetUid\":3}"_s
                                         << false << QString() << false << QString();
    }

    void trendInfo()
    {
        QFETCH(QString, json);
        QFETCH(bool, valid);
        // Wrapping in an array lets bare values such as "5" be tested, since a QJsonDocument holds
        // only an object or an array.
        const QJsonValue value = QJsonDocument::fromJson(u"[%1]"_s.arg(json).toUtf8()).array().first();
        if (!valid) {
            // Cast to void because only the exception matters.
            QVERIFY_THROWS_EXCEPTION(VeltranoError, (void)TrendInfo::fromJson(value));
            return;
        }
        const TrendInfo info = TrendInfo::fromJson(value);
        QTEST(info.label, "label");
        QTEST(info.type == TrendInfoType::ENUM, "isEnum");
        QFETCH(QString, color);
        // QColor::name() gives lower-case "#rrggbb", so "#ff0000" matches. An unset colour
        // compares as an empty string.
        QCOMPARE(info.color ? info.color->name() : QString(), color);
    }

    void trendItem_data()
    {
        QTest::addColumn<QString>("json");
        QTest::addColumn<bool>("valid");
        QTest::addColumn<qint64>("date");
        QTest::addColumn<QString>("value");

        // The value column holds the value re-encoded as compact JSON, so a missing value reads
        // "null" and a text keeps its quotes.
        QTest::newRow("whole") << u"{\"seq\":4,\"date\":1700000000000,\"state\":1,\"value\":21.5}"_s << true
                               << 1700000000000LL << u"21.5"_s;
        QTest::newRow("date alone") << u"{\"date\":5}"_s << true << 5LL << u"null"_s;
        QTest::newRow("text value") << u"{\"date\":5,\"value\":\"on\"}"_s << true << 5LL << u"\"on\""_s;
        // The date is required and must be a whole number. seq and state, when present, must be
        // numbers, so a null state is rejected.
        QTest::newRow("no date") << u"{\"seq\":1,\"value\":1}"_s << false << 0LL << QString();
        QTest::newRow("date with a fraction") << u"{\"date\":5.5}"_s << false << 0LL << QString();
        QTest::newRow("date a text") << u"{\"date\":\"5\"}"_s << false << 0LL << QString();
        QTest::newRow("seq a text") << u"{\"seq\":\"1\",\"date\":5}"_s << false << 0LL << QString();
        QTest::newRow("state null") << u"{\"state\":null,\"date\":5}"_s << false << 0LL << QString();
        QTest::newRow("no object") << u"5"_s << false << 0LL << QString();
    }

    void trendItem()
    {
        QFETCH(QString, json);
        QFETCH(bool, valid);
        const QJsonValue record = QJsonDocument::fromJson(u"[%1]"_s.arg(json).toUtf8()).array().first();
        if (!valid) {
            QVERIFY_THROWS_EXCEPTION(VeltranoError, (void)TrendItem::fromJson(record));
            return;
        }
        const TrendItem item = TrendItem::fromJson(record);
        QTEST(item.date, "date");
        QFETCH(QString, value);
        // The value is serialised inside an array because a document cannot hold a bare value.
        // 21.5 gives "[21.5]" and "on" gives "[\"on\"]".
        QCOMPARE(QString::fromUtf8(QJsonDocument(QJsonArray{item.value}).toJson(QJsonDocument::Compact)),
                 u'[' + value + u']');
    }

    void alarmItem_data()
    {
        QTest::addColumn<QString>("json");
        QTest::addColumn<bool>("valid");
        QTest::addColumn<bool>("active");

        // Builds a valid "first" record, then applies a patch. A "DROP" value removes the key, and
        // any other value replaces it. For example, {"alarmClass":"4"} leaves all fields but turns
        // the class into a text.
        const auto first = [](const QString &replace) {
            QJsonObject o{{"dateStart", 1000}, {"objectType", 1}, {"objectId", 2}, {"eventMemberId", 3},
                          {"alarmClass", 4}, {"message", "Overheat"}};
            const QJsonObject patch = QJsonDocument::fromJson(replace.toUtf8()).object();
            for (auto it = patch.begin(); it != patch.end(); ++it) {
                if (it.value().isUndefined() || it.value().toString() == u"DROP") o.remove(it.key());
                else o.insert(it.key(), it.value());
            }
            return QString::fromUtf8(QJsonDocument(o).toJson(QJsonDocument::Compact));
        };
        // A numeric "second" ends the alarm. A null or missing "second" leaves it active, while a
        // text "second" is rejected.
        QTest::newRow("ended") << u"{\"first\":%1,\"second\":2000}"_s.arg(first(u"{}"_s)) << true << false;
        QTest::newRow("active") << u"{\"first\":%1,\"second\":null}"_s.arg(first(u"{}"_s)) << true << true;
        QTest::newRow("no end at all") << u"{\"first\":%1}"_s.arg(first(u"{}"_s)) << true << true;
        QTest::newRow("no first") << u"{\"second\":2000}"_s << false << false;
        QTest::newRow("end a text") << u"{\"first\":%1,\"second\":\"2000\"}"_s.arg(first(u"{}"_s)) << false << false;
        QTest::newRow("start missing") << u"{\"first\":%1}"_s.arg(first(u"{\"dateStart\":\"DROP\"}"_s)) << false
                                       << false;
        QTest::newRow("class a text") << u"{\"first\":%1}"_s.arg(first(u"{\"alarmClass\":\"4\"}"_s)) << false << false;
        QTest::newRow("object id missing") << u"{\"first\":%1}"_s.arg(first(u"{\"objectId\":\"DROP\"}"_s)) << false
                                           << false;
        QTest::newRow("message a number") << u"{\"first\":%1}"_s.arg(first(u"{\"message\":7}"_s)) << false << false;
    }

    void alarmItem()
    {
        QFETCH(QString, json);
        QFETCH(bool, valid);
        const QJsonValue value = QJsonDocument::fromJson(json.toUtf8()).object();
        if (!valid) {
            QVERIFY_THROWS_EXCEPTION(VeltranoError, (void)AlarmItem::fromJson(value));
            return;
        }
        const AlarmItem alarm = AlarmItem::fromJson(value);
        // Every valid row shares the same "first" record, so these values are fixed.
        QCOMPARE(alarm.start, 1000);
        QCOMPARE(alarm.objectType, 1);
        QCOMPARE(alarm.objectId, 2);
        QCOMPARE(alarm.eventMemberId, 3);
        QCOMPARE(alarm.alarmClass, 4);
        QCOMPARE(alarm.message, u"Overheat"_s);
        // The text is the message with an "Alarm: " prefix.
        QCOMPARE(alarm.text(), u"Alarm: Overheat"_s);
        // An active alarm has neither an end number nor an end date.
        QTEST(!alarm.end.has_value(), "active");
        QTEST(!alarm.endAsDateTime().has_value(), "active");
    }

    void valueToDouble_data()
    {
        QTest::addColumn<QString>("json");
        QTest::addColumn<double>("expected");
        // Numbers pass through and booleans become 1 or 0. Everything else is 0, even a text that
        // reads as a number, such as "12".
        QTest::newRow("integer") << u"42"_s << 42.0;
        QTest::newRow("fraction") << u"-1.25"_s << -1.25;
        QTest::newRow("true") << u"true"_s << 1.0;
        QTest::newRow("false") << u"false"_s << 0.0;
        QTest::newRow("text") << u"\"12\""_s << 0.0;
        QTest::newRow("null") << u"null"_s << 0.0;
        QTest::newRow("object") << u"{\"a\":1}"_s << 0.0;
    }

    void valueToDouble()
    {
        QFETCH(QString, json);
        const QJsonValue value = QJsonDocument::fromJson(u"[%1]"_s.arg(json).toUtf8()).array().first();
        QTEST(::valueToDouble(value), "expected");
    }

    void dateRange_data()
    {
        QTest::addColumn<qint64>("start");
        QTest::addColumn<qint64>("end"); // -1: active
        QTest::addColumn<QString>("expected");
        // 2026-05-28 23:30:00 UTC (in Berlin already the 29th: texts are UTC).
        const qint64 start = QDateTime(QDate(2026, 5, 28), QTime(23, 30), Qt::UTC).toMSecsSinceEpoch();
        // A 20-minute alarm stays on the UTC day, so the end shows the time alone. A 45-minute one
        // crosses midnight UTC, so its end shows the full date.
        QTest::newRow("same day") << start << start + 20 * 60'000 << u"2026-05-28 23:30:00 \U0001F846 23:50:00"_s;
        QTest::newRow("other day") << start << start + 45 * 60'000 << u"2026-05-28 23:30:00 \U0001F846 2026-05-29 00:15:00"_s;
        QTest::newRow("active") << start << -1LL << u"2026-05-28 23:30:00"_s;
    }

    void dateRange()
    {
        QFETCH(qint64, start);
        QFETCH(qint64, end);
        AlarmItem alarm;
        alarm.start = start;
        // -1 leaves the end unset, which makes the alarm active, and its text is the start alone.
        if (end >= 0) alarm.end = end;
        QTEST(alarm.dateRange(), "expected");
    }

    void dayBounds_data()
    {
        QTest::addColumn<QDateTime>("t");
        QTest::addColumn<QString>("start");
        QTest::addColumn<QString>("end");
        QTest::addColumn<QString>("shifted");

        // Traced for July: local midnight at UTC+2 is 22:00Z the day before, and 23:59:59.999
        // local is 21:59:59.999Z. The shifted value keeps the clock reading 12:00 and calls it
        // UTC.
        QTest::newRow("summer, local") << QDateTime(QDate(2026, 7, 1), QTime(12, 0), Qt::LocalTime)
                                       << u"2026-06-30T22:00:00.000Z"_s << u"2026-07-01T21:59:59.999Z"_s
                                       << u"2026-07-01T12:00:00.000Z"_s;
        // The fields as held: late on the 30th in UTC is the 1st in Berlin, but the 30th counts.
        QTest::newRow("UTC fields") << QDateTime(QDate(2026, 6, 30), QTime(23, 30), Qt::UTC)
                                    << u"2026-06-29T22:00:00.000Z"_s << u"2026-06-30T21:59:59.999Z"_s
                                    << u"2026-06-30T23:30:00.000Z"_s;
        // In winter the offset is one hour, so midnight on the 15th is 23:00Z on the 14th.
        QTest::newRow("winter") << QDateTime(QDate(2026, 1, 15), QTime(0, 0), Qt::LocalTime)
                                << u"2026-01-14T23:00:00.000Z"_s << u"2026-01-15T22:59:59.999Z"_s
                                << u"2026-01-15T00:00:00.000Z"_s;
        // Days of 23 and 25 hours still end at 23:59:59.999 on the clock.
        QTest::newRow("clocks go forward") << QDateTime(QDate(2026, 3, 29), QTime(23, 59, 59, 999), Qt::LocalTime)
                                           << u"2026-03-28T23:00:00.000Z"_s << u"2026-03-29T21:59:59.999Z"_s
                                           << u"2026-03-29T23:59:59.999Z"_s;
        // On the day the clocks go back, 22:00Z to 22:59:59.999Z is 25 hours. On the day they go
        // forward, 23:00Z to 21:59:59.999Z is 23 hours.
        QTest::newRow("clocks go back") << QDateTime(QDate(2026, 10, 25), QTime(12, 0), Qt::LocalTime)
                                        << u"2026-10-24T22:00:00.000Z"_s << u"2026-10-25T22:59:59.999Z"_s
                                        << u"2026-10-25T12:00:00.000Z"_s;
    }

    void dayBounds()
    {
        QFETCH(QDateTime, t);
        QTEST(utcIso(TrendsWidgetState::startOfDay(t)), "start");
        QTEST(utcIso(TrendsWidgetState::endOfDay(t)), "end");
        QTEST(utcIso(TrendsWidgetState::shiftToUtc(t)), "shifted");
        // time() reads each result in its own zone. The UTC row's start is 22:00Z yet reads 00:00,
        // so the bounds come back as local times, not UTC ones.
        QCOMPARE(TrendsWidgetState::startOfDay(t).time(), QTime(0, 0));
        QCOMPARE(TrendsWidgetState::endOfDay(t).time(), QTime(23, 59, 59, 999));
    }

    // Init on a scripted host

    void initReadsTheTile_data()
    {
        QTest::addColumn<QString>("stored");   // "trends::selectedTrends"; null: none
        QTest::addColumn<QString>("interval"); // "trends::selectedInterval"; null: none
        QTest::addColumn<QStringList>("shown");
        QTest::addColumn<QString>("expectedInterval");

        // With nothing stored, the configured "shown" flags decide, so the hidden Return is left
        // out, and the interval defaults to the last 24 hours.
        QTest::newRow("nothing stored") << QString() << QString() << QStringList{u"Supply"_s, u"Pump"_s}
                                        << u"LAST_24_HOURS"_s;
        // An empty stored selection also falls back to the configured flags. A stored interval is
        // kept as it is.
        QTest::newRow("empty selection") << u"[]"_s << u"LAST_WEEK"_s << QStringList{u"Supply"_s, u"Pump"_s}
                                         << u"LAST_WEEK"_s;
        // In the configured order, whatever order was stored.
        QTest::newRow("stored selection") << u"[\"e1\",\"a2\"]"_s << u"[1, 2]"_s << QStringList{u"Return"_s, u"Pump"_s}
                                          << u"[1, 2]"_s;
        // A selection naming no configured address shows nothing and sends no sync.
        QTest::newRow("selection of nothing known") << u"[\"gone\"]"_s << QString() << QStringList{}
                                                    << u"LAST_24_HOURS"_s;
    }

    void initReadsTheTile()
    {
        QFETCH(QString, stored);
        QFETCH(QString, interval);
        scriptHouse();
        // A null text scripts an empty answer, the same as nothing stored.
        host->set(u"trends::selectedTrends"_s, stored);
        host->set(u"trends::selectedInterval"_s, interval);
        auto state = startTile();
        QVERIFY(state);
        QCOMPARE(state->manager(), u"m"_s);
        QCOMPARE(state->controller(), u"c"_s);
        // trends() holds every configured trend, hidden ones included, in configured order.
        QCOMPARE(labelsOf(state->trends()), (QStringList{u"Supply"_s, u"Return"_s, u"Pump"_s}));
        QTEST(labelsOf(state->shownTrends()), "shown");
        QTEST(state->interval(), "expectedInterval");
        QFETCH(QStringList, shown);
        QStringList ids;
        // With alarms off, the series are exactly the shown trends, keyed by label.
        for (const TrendSeries &s : *state->series()) ids << s.id;
        QCOMPARE(ids, shown);
        // The manager's updates drive the tile, registered in this order; its own item is not watched.
        QList<StateUpdateMode> modes;
        for (const auto &registration : Listeners::registrations(u"m"_s)) modes << registration.mode;
        QCOMPARE(modes, (QList<StateUpdateMode>{StateUpdateMode::CHANGE, StateUpdateMode::SAME_STATE,
                                                StateUpdateMode::META}));
        // The tile's own id "w" gets no listener.
        QVERIFY(Listeners::registrations(u"w"_s).empty());
        // With something to show, one sync for the shown addresses over the interval.
        QCOMPARE(host->count(u"trends::sync"_s), shown.isEmpty() ? 0 : 1);
    }

    void laterTrendOfTheSameLabelReplacesTheEarlierInPlace()
    {
        scriptHouse();
        host->set(u"trendsWidget::configuredTrends"_s, uR"([
            {"shown": true, "label": "A", "address": "a1"},
            {"shown": true, "label": "B", "address": "b1"},
            {"shown": true, "label": "A", "address": "a9"}])"_s);
        // Of the two "A" entries, the later one's address wins, while "A" keeps the first entry's
        // position ahead of "B".
        auto state = startTile();
        QVERIFY(state);
        QCOMPARE(labelsOf(state->trends()), (QStringList{u"A"_s, u"B"_s}));
        QCOMPARE(state->trends().first().address, u"a9"_s);
    }

    // Reload

    void oneInstantBecomesOneMillisecond()
    {
        // firstDate equals lastDate here, so the scripted range is a single instant.
        scriptHouse();
        host->set(u"trends::lastDate"_s, QString::number(kFirst));
        host->set(u"trendsWidget::showAlarms"_s, u"true"_s);
        // An alarm still active reaches to the last date.
        host->set(u"trends::alarms"_s,
                  u"[{\"first\":{\"dateStart\":%1,\"objectType\":1,\"objectId\":2,\"eventMemberId\":3,"
                  "\"alarmClass\":4,\"message\":\"Overheat\"},\"second\":null}]"_s.arg(kFirst));
        auto state = startTile();
        QVERIFY(state);
        const TrendSeries *alarms = seriesOf(*state, TrendSeries::kAlarmsId);
        QVERIFY(alarms);
        QCOMPARE(alarms->data.size(), 1);
        // The active alarm ends at lastDate. Since that equals its start, the end is pushed one
        // millisecond out, to kFirst + 1, so the span has a width.
        QCOMPARE(alarms->data.first().upper, std::optional<qint64>(kFirst + 1));
        const TrendSeries *pump = seriesOf(*state, u"Pump"_s);
        QVERIFY(pump);
        // Pump's first span ends at the same widened bound.
        QCOMPARE(pump->data.first().upper, std::optional<qint64>(kFirst + 1));
    }

    void enumerationPoints_data()
    {
        QTest::addColumn<QString>("items");    // "trends::items" of the enumeration
        QTest::addColumn<QString>("previous"); // "trends::previousItem"
        QTest::addColumn<QString>("askedFrom"); // the date "trends::previousItem" was asked for
        QTest::addColumn<QList<qint64>>("times");
        QTest::addColumn<QList<qint64>>("dates");

        // A previous state one day (86,400,000 ms) before the range.
        const QString previous = u"{\"date\":%1,\"value\":0}"_s.arg(kFirst - 86'400'000);
        // The previous state alone gives one point placed at the range start, kFirst, but carrying
        // its own date. With no samples, the lookup is asked with a null date.
        QTest::newRow("previous alone") << QString() << previous << QString() << QList<qint64>{kFirst}
                                        << QList<qint64>{kFirst - 86'400'000};
        // Traced: the previous state becomes a point at kFirst dated kFirst − 86,400,000. The
        // sample at kFirst + 60,000 keeps both its time and its date.
        QTest::newRow("previous before items")
            << itemsJson({{kFirst + 60'000, u"1"_s}}) << previous << QString::number(kFirst + 60'000)
            << QList<qint64>{kFirst, kFirst + 60'000} << QList<qint64>{kFirst - 86'400'000, kFirst + 60'000};
        QTest::newRow("items alone") << itemsJson({{kFirst + 60'000, u"1"_s}}) << QString()
                                     << QString::number(kFirst + 60'000) << QList<qint64>{kFirst + 60'000}
                                     << QList<qint64>{kFirst + 60'000};
        // No samples and no previous state: no Pump series at all.
        QTest::newRow("nothing") << u"[]"_s << QString() << QString() << QList<qint64>{} << QList<qint64>{};
    }

    void enumerationPoints()
    {
        QFETCH(QString, items);
        QFETCH(QString, previous);
        QFETCH(QString, askedFrom);
        QFETCH(QList<qint64>, times);
        QFETCH(QList<qint64>, dates);
        scriptHouse();
        // Every other address gets one sample at kFirst, so only Pump varies between rows.
        host->on(u"trends::items"_s, [items](const QStringList &args) {
            return args.value(2) == u"e1" ? items : itemsJson({{kFirst, u"1"_s}});
        });
        host->set(u"trends::previousItem"_s, previous);
        auto state = startTile();
        QVERIFY(state);
        // Asked for the enumeration only, from its first sample's date (null without one).
        const QList<TrendHost::Call> asked = host->callsOf(u"trends::previousItem"_s);
        QVERIFY(!asked.isEmpty());
        // The arguments are controller, address, date asked from and interval. The interval stays
        // LAST_24_HOURS since nothing is stored.
        for (const TrendHost::Call &call : asked)
            QCOMPARE(call.args, (QStringList{u"c"_s, u"e1"_s, askedFrom, u"LAST_24_HOURS"_s}));
        const TrendSeries *pump = seriesOf(*state, u"Pump"_s);
        if (times.isEmpty()) {
            QVERIFY(!pump); // no samples: no series
            return;
        }
        QVERIFY(pump);
        QList<qint64> gotTimes;
        QList<qint64> gotDates;
        for (const TrendPoint &p : pump->data) {
            gotTimes << p.time;
            QVERIFY(std::holds_alternative<EnumItem>(p.value));
            gotDates << std::get<EnumItem>(p.value).date;
        }
        QCOMPARE(gotTimes, times);
        QCOMPARE(gotDates, dates);
    }

    void enumerationStatesAreLookedUpOncePerValue()
    {
        scriptHouse();
        // Values 1, 2, 1, null and 3, so value 1 repeats and lets the cache show.
        host->on(u"trends::items"_s, [](const QStringList &args) {
            if (args.value(2) != u"e1") return itemsJson({{kFirst, u"1"_s}});
            return itemsJson({{kFirst, u"1"_s}, {kFirst + 1000, u"2"_s}, {kFirst + 2000, u"1"_s},
                              {kFirst + 3000, u"null"_s}, {kFirst + 4000, u"3"_s}});
        });
        // Value 2 fails, value 3 answers with no state, and anything else is "On".
        host->on(u"trends::stateInfoOfValue"_s, [](const QStringList &args) {
            if (args.value(1) == u"2") return u"FAIL"_s;
            if (args.value(1) == u"3") return QString(); // no state: "{}"
            return u"{\"label\":\"On\",\"color\":\"#00FF00\"}"_s;
        });
        auto state = startTile();
        QVERIFY(state);
        const TrendSeries *pump = seriesOf(*state, u"Pump"_s);
        QVERIFY(pump);
        QCOMPARE(pump->data.size(), 5);
        const auto item = [&](int i) { return std::get<EnumItem>(pump->data.at(i).value); };
        QCOMPARE(item(0), (EnumItem{kFirst, u"On"_s, u"#00FF00"_s}));
        // A failed lookup, a null value and a state without fields: points without label or colour.
        QCOMPARE(item(1), (EnumItem{kFirst + 1000, std::nullopt, std::nullopt}));
        QCOMPARE(item(2), (EnumItem{kFirst + 2000, u"On"_s, u"#00FF00"_s}));
        QCOMPARE(item(3), (EnumItem{kFirst + 3000, std::nullopt, std::nullopt}));
        QCOMPARE(item(4), (EnumItem{kFirst + 4000, std::nullopt, std::nullopt}));
        QStringList asked;
        // The arguments are the target uid and the value, so join gives texts like "pump=1".
        for (const TrendHost::Call &call : host->callsOf(u"trends::stateInfoOfValue"_s)) asked << call.args.join(u'=');
        // "1" once (cached); the failure is not cached; null is never asked.
        QCOMPARE(asked.count(u"pump=1"_s), 1);
        QVERIFY(asked.contains(u"pump=2"_s));
        QVERIFY(asked.contains(u"pump=3"_s));
        QCOMPARE(asked.filter(u"null"_s).size(), 0);
        // Reloading asks no known state again.
        const int before = host->count(u"trends::stateInfoOfValue"_s);
        waitTask(state->reloadItems(true));
        // Value 3's empty answer counts as known and is cached. Only the failed value 2 is asked
        // again.
        QCOMPARE(host->count(u"trends::stateInfoOfValue"_s) - before, 1); // the failed one only
    }

    void aReloadThatChangesNothingLeavesTheChartAlone()
    {
        scriptHouse();
        auto state = startTile();
        QVERIFY(state);
        // After the first load the chart has its series and nothing waiting to be applied.
        QVERIFY(!state->chartDirty());
        QVERIFY(!state->chartState()->empty());
        QSignalSpy seriesSet(state->chartState(), &TrendChartState::seriesChanged);
        QSignalSpy rebuilt(state.get(), &AbstractWidgetState::rebuilt);
        waitTask(state->reloadItems(true));
        QCOMPARE(seriesSet.count(), 0);
        QVERIFY(!state->chartDirty());
        // The views are rebuilt even when the chart is left alone.
        QVERIFY(rebuilt.count() >= 1); // every reload rebuilds the views

        // A changed value reaches the chart once.
        host->on(u"trends::items"_s, [](const QStringList &args) {
            return args.value(2) == u"a1" ? itemsJson({{kFirst, u"20.5"_s}, {kLast, u"23"_s}})
                                          : itemsJson({{kFirst + 60'000, u"1"_s}, {kFirst + 120'000, u"1"_s}});
        });
        waitTask(state->reloadItems(true));
        QCOMPARE(seriesSet.count(), 1);
        // The chart's first series is Supply, the first shown trend.
        QCOMPARE(std::get<double>(state->chartState()->series().first().data.last().value), 23.0);
        QVERIFY(!state->chartDirty());
    }

    void relativeAxesRebuildTheChartWithoutNewData()
    {
        scriptHouse();
        auto state = startTile();
        QVERIFY(state);
        QSignalSpy seriesSet(state->chartState(), &TrendChartState::seriesChanged);
        // The switch happens asynchronously, hence the QTRY_COMPARE. Supply's two values, 20.5 and
        // 22, its lowest and highest, become 0 and 1.
        state->relativeAxes();
        QTRY_COMPARE(seriesSet.count(), 1);
        QVERIFY(state->relativeAxesShown());
        QVERIFY(state->chartState()->relativeAxes());
        const TrendSeries *supply = seriesOf(*state, u"Supply"_s);
        QVERIFY(supply);
        QCOMPARE(supply->measures, (QList<double>{0.0, 1.0}));
        // Going back restores the measured values, with a second chart update.
        state->normalAxis();
        QTRY_COMPARE(seriesSet.count(), 2);
        QVERIFY(!state->chartState()->relativeAxes());
        QCOMPARE(seriesOf(*state, u"Supply"_s)->measures, (QList<double>{20.5, 22.0}));
    }

    void syncRequestsCollapseWhileOneRuns()
    {
        scriptHouse();
        auto state = startTile();
        QVERIFY(state);
        // The sync's arguments are the controller, a JSON array of the shown addresses and the
        // interval. Return is hidden, so only a1 and e1 appear.
        QTRY_COMPARE(host->count(u"trends::sync"_s), 1);
        QCOMPARE(host->callsOf(u"trends::sync"_s).first().args,
                 (QStringList{u"c"_s, u"[\"a1\",\"e1\"]"_s, u"LAST_24_HOURS"_s}));
        QVERIFY(state->loading());
        // Updates of the manager while the data is on its way: no second request.
        waitTask(Listeners::notifyStateUpdated(u"m__:__CHANGE"_s));
        waitTask(Listeners::notifyStateUpdated(u"m__:__SAME_STATE"_s));
        // While a sync is in flight, further updates only mark one pending request, however many
        // arrive.
        QTRY_VERIFY(state->syncPending());
        QCOMPARE(host->count(u"trends::sync"_s), 1);
        // A reload from the cache does not end the synchronisation.
        waitTask(state->reloadItems(true));
        QVERIFY(state->loading());
        QCOMPARE(host->count(u"trends::sync"_s), 1);
        // The META update says the data came: the one follow-up request goes out.
        waitTask(Listeners::notifyStateUpdated(u"m__:__META"_s));
        QTRY_COMPARE(host->count(u"trends::sync"_s), 2);
        QVERIFY(!state->syncPending());
        // The follow-up sync keeps the tile loading, and the pending mark is now spent.
        QVERIFY(state->loading());
        // The next META ends it with nothing pending.
        waitTask(Listeners::notifyStateUpdated(u"m__:__META"_s));
        QTRY_VERIFY(!state->loading());
        QCOMPARE(host->count(u"trends::sync"_s), 2);
    }

    // No data comes after a refused synchronisation: the tile leaves the
    // hourglass at once, and the next update asks again instead of waiting.
    void aFailedSyncEndsTheLoad()
    {
        scriptHouse();
        // Every sync is refused, so no META update will ever arrive.
        host->set(u"trends::sync"_s, u"FAIL"_s);
        auto state = startTile();
        QVERIFY(state);
        QTRY_VERIFY(!state->loading());
        QCOMPARE(host->count(u"trends::sync"_s), 1);
        // With the load over, the first button place shows refresh instead of the hourglass.
        QCOMPARE(state->buttonRows().names().first(), u"refresh"_s);
        waitTask(Listeners::notifyStateUpdated(u"m__:__CHANGE"_s));
        // Because nothing is pending after a failure, the next update sends a new sync at once.
        QTRY_COMPARE(host->count(u"trends::sync"_s), 2);
        QTRY_VERIFY(!state->loading());
        QVERIFY(!state->syncPending());
        // The series it had stay.
        QVERIFY(seriesOf(*state, u"Supply"_s));
    }

    void buttonsFollowTheTile_data()
    {
        QTest::addColumn<bool>("desktop");
        QTest::addColumn<bool>("alarms");
        QTest::addColumn<QStringList>("names");
        // A phone shows five places. A desktop with alarms adds the alarms and export places.
        QTest::newRow("phone") << false << false
                               << QStringList{u"busy"_s, u"fullScreen"_s, u"trends"_s, u"interval"_s, u"relativeAxes"_s};
        QTest::newRow("desktop with alarms")
            << true << true
            << QStringList{u"busy"_s, u"fullScreen"_s, u"trends"_s, u"interval"_s, u"relativeAxes"_s, u"alarms"_s,
                           u"export"_s};
    }

    void buttonsFollowTheTile()
    {
        QFETCH(bool, desktop);
        QFETCH(bool, alarms);
        // The override must be set before the tile starts, since init decides which places the
        // tile has.
        GC::setDesktopOverride(desktop);
        scriptHouse();
        host->set(u"trendsWidget::showAlarms"_s, alarms ? u"true"_s : u"false"_s);
        auto state = startTile();
        QVERIFY(state);
        const TrendButtonModel &rows = state->buttonRows();
        const auto names = [&] { return rows.names(); };
        QTEST(names(), "names"); // loading: the hourglass
        QCOMPARE(rows.rows().first().icon, Icons::mdi(TrendsWidgetState::kBusyIcon));
        // What a place shows changes in its row: the column keeps its buttons.
        QSignalSpy removed(state->buttons(), &QAbstractItemModel::rowsRemoved);
        QSignalSpy inserted(state->buttons(), &QAbstractItemModel::rowsInserted);
        QSignalSpy reset(state->buttons(), &QAbstractItemModel::modelReset);
        QSignalSpy changed(state->buttons(), &QAbstractItemModel::dataChanged);
        // The false argument ends the load, so the first place turns from the hourglass to
        // refresh.
        waitTask(state->reloadItems(false));
        QCOMPARE(names().first(), u"refresh"_s);
        QCOMPARE(rows.rows().first().icon, Icons::mdi(TrendsWidgetState::kRefreshIcon));
        state->relativeAxes();
        QTRY_VERIFY(names().contains(u"normalAxis"_s));
        QVERIFY(!names().contains(u"relativeAxes"_s));
        // Two changes in place: hourglass to refresh, then relative axes to normal axis. No row is
        // added, removed or reset.
        QCOMPARE(changed.count(), 2);
        QCOMPARE(removed.count() + inserted.count() + reset.count(), 0);
        // The tile is 450 high on a desktop and 350 on a phone.
        QCOMPARE(state->tileHeight(), desktop ? 450.0 : 350.0);
    }

    // In a window

    void selectTrendsDialog()
    {
        scriptHouse();
        TrendsWidgetState *state = showTile();
        QVERIFY(state);
        QQuickItem *trends = button(u"trends"_s);
        QVERIFY(trends);

        // OK with every box cleared keeps the selection and stores nothing.
        view::tap(window.get(), trends);
        // The dialog lists all three configured trends. Supply and Pump start checked because they
        // are shown.
        QObject *dialog = waitForDialog(u"trendSelectDialog"_s);
        TrendDialogState *dialogState = TestTrendsWidget::dialogState(dialog);
        QVERIFY(dialogState);
        QCOMPARE(dialogState->title(), u"Select trends"_s);
        QCOMPARE(dialogState->rows().size(), 3);
        QVERIFY(view::findItem(dialog->property("contentItem").value<QQuickItem *>(), u"trendRow_a1"_s));
        // Clearing rows 0 and 2 unchecks Supply and Pump, leaving every box empty.
        dialogState->toggle(0);
        dialogState->toggle(2);
        view::tap(window.get(), view::footerItem(dialog, u"trendSelectOk"_s));
        QTRY_VERIFY(Popups::openPopups().isEmpty());
        QCOMPARE(labelsOf(state->shownTrends()), (QStringList{u"Supply"_s, u"Pump"_s}));
        QCOMPARE(host->count(u"trends::setSelectedTrends"_s), 0);

        // Checked boxes are stored in the order checked and shown in the configured order.
        view::tap(window.get(), trends);
        dialog = waitForDialog(u"trendSelectDialog"_s);
        dialogState = TestTrendsWidget::dialogState(dialog);
        QVERIFY(dialogState);
        QQuickItem *returnRow = view::findItem(dialog->property("contentItem").value<QQuickItem *>(), u"trendRow_a2"_s);
        QVERIFY(returnRow);
        // The row is tapped through the window, so the row delegate's own handling is covered, not
        // just toggle().
        view::tap(window.get(), returnRow); // Return checked
        QTRY_VERIFY(dialogState->rows().at(1).toMap().value(u"checked"_s).toBool());
        // Pump stays checked from before, so it counts as checked first, and Return comes after
        // it. That is why e1 precedes a2 in the stored list.
        dialogState->toggle(0); // Supply cleared
        const int syncs = host->count(u"trends::sync"_s);
        view::tap(window.get(), view::footerItem(dialog, u"trendSelectOk"_s));
        QTRY_COMPARE(host->count(u"trends::setSelectedTrends"_s), 1);
        QCOMPARE(host->callsOf(u"trends::setSelectedTrends"_s).first().args,
                 (QStringList{u"w"_s, u"[\"e1\",\"a2\"]"_s}));
        QCOMPARE(labelsOf(state->shownTrends()), (QStringList{u"Return"_s, u"Pump"_s}));
        QTRY_VERIFY(seriesOf(*state, u"Return"_s) != nullptr);
        // While the tile is loading, the refresh may be folded into a pending request, so only
        // "not fewer" is certain.
        QVERIFY(host->count(u"trends::sync"_s) >= syncs); // refreshed (collapsed while loading)

        // Cancel changes nothing.
        view::tap(window.get(), trends);
        dialog = waitForDialog(u"trendSelectDialog"_s);
        QVERIFY(dialog);
        // A box is changed before Cancel, to show the change is thrown away.
        TestTrendsWidget::dialogState(dialog)->toggle(0);
        view::tap(window.get(), view::footerItem(dialog, u"trendSelectCancel"_s));
        QTRY_VERIFY(Popups::openPopups().isEmpty());
        QCOMPARE(labelsOf(state->shownTrends()), (QStringList{u"Return"_s, u"Pump"_s}));
        QCOMPARE(host->count(u"trends::setSelectedTrends"_s), 1);
    }

    // A finger or the mouse goes down on a button, the tile starts loading
    // (its refresh place turns into the hourglass), then it comes up: the
    // button is the same one and the tap opens its dialog.
    void aTapDuringALoadIsKept_data()
    {
        QTest::addColumn<bool>("touch");
        QTest::newRow("mouse") << false;
        QTest::newRow("touch") << true;
    }

    void aTapDuringALoadIsKept()
    {
        QFETCH(bool, touch);
        scriptHouse();
        TrendsWidgetState *state = showTile();
        QVERIFY(state);
        // The META update ends the first load, so the refresh place is showing when the press
        // starts.
        waitTask(Listeners::notifyStateUpdated(u"m__:__META"_s));
        QTRY_VERIFY(!state->loading());
        // A QPointer goes null if the button is destroyed, so the later checks prove the very same
        // item survived the load.
        QPointer<QQuickItem> trends = button(u"trends"_s);
        QVERIFY(trends);
        QVERIFY(button(u"refresh"_s));
        const QPoint at = view::centreOf(trends).toPoint();
        QPointingDevice *finger = touch ? QTest::createTouchDevice() : nullptr;
        if (touch) QTest::touchEvent(window.get(), finger).press(0, at);
        else QTest::mousePress(window.get(), Qt::LeftButton, {}, at);
        // The press has landed only once the button reports itself down.
        QTRY_VERIFY(trends->property("down").toBool());

        // The update starts a new load, turning the refresh place into the hourglass while the
        // press is still held.
        waitTask(Listeners::notifyStateUpdated(u"m__:__CHANGE"_s));
        QTRY_VERIFY(state->loading());
        QVERIFY(button(u"busy"_s)); // a frame with the hourglass drawn
        QVERIFY(trends);
        QVERIFY(trends->property("down").toBool());

        if (touch) QTest::touchEvent(window.get(), finger).release(0, at);
        else QTest::mouseRelease(window.get(), Qt::LeftButton, {}, at);
        // Releasing completes the tap on the surviving button, which opens its dialog even though
        // the tile is still loading.
        QVERIFY(waitForDialog(u"trendSelectDialog"_s));
        QVERIFY(state->loading());
    }

    void intervalDialog()
    {
        scriptHouse();
        TrendsWidgetState *state = showTile();
        QVERIFY(state);
        // The false argument ends the first load, so the interval change is not folded into a
        // pending sync.
        waitTask(state->reloadItems(false)); // the first sync is over
        // Interval names are shown in the user's language.
        Translation::systemTranslations.insert(u"LAST_WEEK"_s, u"Last week"_s);
        // The guard removes the translation even when a check fails early, so no later test sees
        // it.
        const auto forget = qScopeGuard([] { Translation::systemTranslations.remove(u"LAST_WEEK"_s); });
        view::tap(window.get(), button(u"interval"_s));
        QObject *dialog = waitForDialog(u"trendIntervalDialog"_s);
        TrendDialogState *dialogState = TestTrendsWidget::dialogState(dialog);
        QVERIFY(dialogState);
        QStringList keys;
        for (const QVariant &row : dialogState->rows()) keys << row.toMap().value(u"key"_s).toString();
        // The date-range row comes first, followed by the fixed intervals in their own order.
        QCOMPARE(keys, QStringList{u"dateRange"_s} + TrendsWidgetState::kIntervals);
        QCOMPARE(dialogState->rows().at(0).toMap().value(u"text"_s).toString(), u"Date range"_s);
        // Row 3 is LAST_WEEK, showing its translated name.
        QCOMPARE(dialogState->rows().at(3).toMap().value(u"text"_s).toString(), u"Last week"_s);

        QQuickItem *week = view::findItem(dialog->property("contentItem").value<QQuickItem *>(), u"interval_LAST_WEEK"_s);
        QVERIFY(week);
        view::tap(window.get(), week);
        QTRY_VERIFY(Popups::openPopups().isEmpty());
        QTRY_COMPARE(host->count(u"trends::setSelectedInterval"_s), 1);
        QCOMPARE(host->callsOf(u"trends::setSelectedInterval"_s).first().args, (QStringList{u"w"_s, u"LAST_WEEK"_s}));
        QCOMPARE(state->interval(), u"LAST_WEEK"_s);
        // Refreshed: a sync and a reload over the new interval.
        QTRY_VERIFY(!host->callsOf(u"trends::sync"_s).isEmpty() &&
                    host->callsOf(u"trends::sync"_s).last().args.value(2) == u"LAST_WEEK"_s);
        QTRY_VERIFY(host->callsOf(u"trends::items"_s).last().args.value(3) == u"LAST_WEEK"_s);

        // Escape closes it without a choice.
        view::tap(window.get(), button(u"interval"_s));
        QVERIFY(waitForDialog(u"trendIntervalDialog"_s));
        // Escape closes the dialog, so no new interval is stored and the old one stays.
        QTest::keyClick(window.get(), Qt::Key_Escape);
        QTRY_VERIFY(Popups::openPopups().isEmpty());
        QCOMPARE(host->count(u"trends::setSelectedInterval"_s), 1);
        QCOMPARE(state->interval(), u"LAST_WEEK"_s);
    }

    void alarmsDialog()
    {
        scriptHouse();
        host->set(u"trendsWidget::showAlarms"_s, u"true"_s);
        const QString first = u"{\"dateStart\":%1,\"objectType\":1,\"objectId\":2,\"eventMemberId\":3,"
                              "\"alarmClass\":4,\"message\":\"%2\"}"_s;
        // The first alarm ends a minute after it starts, and the second is still active.
        host->set(u"trends::alarms"_s, u"[{\"first\":%1,\"second\":%2},{\"first\":%3,\"second\":null}]"_s.arg(
                                           first.arg(kFirst).arg(u"Overheat"_s), QString::number(kFirst + 60'000),
                                           first.arg(kFirst + 120'000).arg(u"Low pressure"_s)));
        TrendsWidgetState *state = showTile();
        QVERIFY(state);
        // With alarms on, an alarms series is present next to the trends.
        QVERIFY(seriesOf(*state, TrendSeries::kAlarmsId));
        view::tap(window.get(), button(u"alarms"_s));
        QObject *dialog = waitForDialog(u"trendAlarmsDialog"_s);
        QVERIFY(dialog);
        // The rows appear after the dialog opens, hence the wait.
        QTRY_COMPARE(view::visibleNamed(dialog->property("contentItem").value<QQuickItem *>(), u"trendAlarm"_s).size(), 2);
        const QList<QQuickItem *> rows =
            view::visibleNamed(dialog->property("contentItem").value<QQuickItem *>(), u"trendAlarm"_s);
        QCOMPARE(rows.at(0)->property("title").toString(), u"Overheat"_s);
        // An ended alarm gets notifications_none and an active one notifications_active.
        QCOMPARE(rows.at(0)->property("iconText").toString(), Icons::fromCodePoint(Icons::notifications_none));
        QCOMPARE(rows.at(1)->property("title").toString(), u"Low pressure"_s);
        QCOMPARE(rows.at(1)->property("iconText").toString(), Icons::fromCodePoint(Icons::notifications_active));
        // The active alarm's subtitle is the date range of an alarm with that start and no end.
        QCOMPARE(rows.at(1)->property("subtitle").toString(), AlarmItem{kFirst + 120'000}.dateRange());
        view::tap(window.get(), view::footerItem(dialog, u"trendAlarmsClose"_s));
        QTRY_VERIFY(Popups::openPopups().isEmpty());
    }

    void exportWithoutDataSaysSo()
    {
        GC::setDesktopOverride(true);
        scriptHouse();
        TrendsWidgetState *state = showTile();
        QVERIFY(state);
        // After the tile is up, the first date comes back empty, so the export finds no data.
        host->set(u"trends::firstDate"_s, QString());
        ToastLog toasts;
        view::tap(window.get(), button(u"export"_s));
        QObject *dialog = waitForDialog(u"trendSelectDialog"_s);
        TrendDialogState *dialogState = TestTrendsWidget::dialogState(dialog);
        QVERIFY(dialogState);
        QCOMPARE(dialogState->title(), u"Select trends to export"_s);
        view::tap(window.get(), view::footerItem(dialog, u"trendSelectOk"_s));
        QVERIFY(toasts.waitFor(u"No data for these trends"_s));
        // Asked over all the data (no interval), nothing stored.
        QCOMPARE(host->callsOf(u"trends::firstDate"_s).last().args, (QStringList{u"c"_s, u"[\"a1\",\"e1\"]"_s, QString()}));
        QCOMPARE(host->count(u"trends::setSelectedTrends"_s), 0);
    }

    void finishExportSendsTheLocalDaysAsUtcClockReadings()
    {
        GC::setDesktopOverride(true);
        scriptHouse();
        TrendsWidgetState *state = showTile();
        QVERIFY(state);
        // SIMPLE and FULL, each with the day bounds as UTC instants of the same clock reading.
        const QDateTime start(QDate(2026, 3, 29), QTime(0, 0), Qt::LocalTime);
        const QDateTime end(QDate(2026, 3, 30), QTime(23, 59, 59, 999), Qt::LocalTime);
        // Run detached, so exporting() can be seen true while the call is in flight.
        runDetached(state->finishExport({u"a1"_s}, start, end, true));
        QVERIFY(state->exporting());
        QTRY_COMPARE(host->count(u"trends::odsExport"_s), 1);
        QTRY_VERIFY(!state->exporting());
        // Local midnight on 29 March is 23:00Z on the 28th. The expected value is instead 00:00
        // UTC on the 29th: the same clock reading, taken as UTC.
        const qint64 from = QDateTime(QDate(2026, 3, 29), QTime(0, 0), Qt::UTC).toMSecsSinceEpoch();
        const qint64 to = QDateTime(QDate(2026, 3, 30), QTime(23, 59, 59, 999), Qt::UTC).toMSecsSinceEpoch();
        QCOMPARE(host->callsOf(u"trends::odsExport"_s).first().args,
                 (QStringList{u"c"_s, u"[\"a1\"]"_s, QString::number(from), QString::number(to)}));
        // The true flag chose ODS and false chooses CSV.
        waitTask(state->finishExport({u"e1"_s}, start, end, false));
        QCOMPARE(host->count(u"trends::csvExport"_s), 1);
    }

    void dateRangeInterval()
    {
        scriptHouse();
        TrendsWidgetState *state = showTile();
        QVERIFY(state);
        ToastLog toasts;
        const QDate today = QDate::currentDate();
        // Reaches the picker through the interval button and the date-range row. It returns null
        // at the first step that fails to appear.
        const auto openPicker = [&]() -> DateRangePickerState * {
            QQuickItem *interval = button(u"interval"_s);
            if (!interval) return nullptr;
            view::tap(window.get(), interval);
            QObject *dialog = waitForDialog(u"trendIntervalDialog"_s);
            if (!dialog) return nullptr;
            QQuickItem *range = view::findItem(dialog->property("contentItem").value<QQuickItem *>(), u"interval_dateRange"_s);
            if (!range) return nullptr;
            view::tap(window.get(), range);
            QObject *picker = waitForDialog(u"dateRangePickerDialog"_s);
            return picker ? qobject_cast<DateRangePickerState *>(picker->property("state").value<QObject *>()) : nullptr;
        };

        // One day chosen covers that whole day, from local midnight to its last millisecond.
        DateRangePickerState *picker = openPicker();
        QVERIFY(picker);
        // With no range chosen yet, the picker starts at today. Tomorrow cannot be chosen, while
        // long-past days can.
        QCOMPARE(picker->start(), today);
        QVERIFY(!picker->selectable(today.addDays(1)));
        QVERIFY(picker->selectable(QDate(2000, 1, 1)));
        const QDate day = today.addDays(-3);
        picker->choose(day);
        picker->accept();
        // The interval text is "[start, end]" in milliseconds of local instants, from midnight to
        // the last millisecond of the chosen day. Unlike the export, these are not shifted to UTC.
        const QString expected = u"[%1, %2]"_s.arg(QDateTime(day, QTime(0, 0)).toMSecsSinceEpoch())
                                     .arg(QDateTime(day, QTime(23, 59, 59, 999)).toMSecsSinceEpoch());
        QTRY_COMPARE(state->interval(), expected);
        QTRY_COMPARE(host->count(u"trends::setSelectedInterval"_s), 1);
        QCOMPARE(host->callsOf(u"trends::setSelectedInterval"_s).first().args, (QStringList{u"w"_s, expected}));

        // The picker starts from the range chosen; nothing chosen says so and keeps it.
        QTRY_VERIFY(Popups::openPopups().isEmpty());
        picker = openPicker();
        QVERIFY(picker);
        // The second opening starts from the day chosen before.
        QCOMPARE(picker->start(), day);
        picker->cancel();
        // Cancelling gives a toast and keeps the stored interval untouched.
        QVERIFY(toasts.waitFor(u"No dates selected"_s));
        QCOMPARE(state->interval(), expected);
        QCOMPARE(host->count(u"trends::setSelectedInterval"_s), 1);
    }

    // On the demo host core

    void demoHouseTile_data()
    {
        QTest::addColumn<QString>("stored"); // stored before the tile starts; empty: nothing
        QTest::addColumn<QStringList>("shown");
        QTest::newRow("nothing stored")
            << QString() << QStringList{u"Boiler 1 flow"_s, u"Boiler 2 flow"_s, u"Chilled water flow"_s, u"Plant mode"_s};
        QTest::newRow("a selection of nothing known") << u"[\"no.such.trend\"]"_s << QStringList{};
    }

    void demoHouseTile()
    {
        QFETCH(QString, stored);
        QFETCH(QStringList, shown);
        startDemo();
        // The selection is stored through MC before the tile exists, so init reads it like a
        // choice saved earlier.
        if (!stored.isEmpty()) waitTask(MC::call(u"trends::setSelectedTrends"_s, u"plant.trends"_s, stored));
        TrendsWidgetState *state = showTile(u"plant.trends"_s);
        QVERIFY(state);
        QCOMPARE(labelsOf(state->shownTrends()), shown);
        QCOMPARE(state->interval(), u"LAST_24_HOURS"_s);
        QVERIFY(state->showAlarms());
        // The synchronisation ends with the data the host core reports.
        QTRY_VERIFY_WITH_TIMEOUT(!state->loading(), 10000);
        QStringList ids;
        for (const TrendSeries &s : *state->series()) ids << s.id;
        // The alarms series comes after the shown trends.
        QCOMPARE(ids, shown + QStringList{TrendSeries::kAlarmsId});
        for (const TrendSeries &s : *state->series())
            if (s.id != TrendSeries::kAlarmsId) QVERIFY2(!s.data.isEmpty(), qPrintable(s.id));
    }

    void demoHouseExport()
    {
        GC::setDesktopOverride(true);
        QTemporaryDir home;
        QVERIFY(home.isValid());
        // The host core writes exports to the documents folder of this home.
        const QByteArray oldHome = qgetenv("HOME");
        const QByteArray oldConfig = qgetenv("XDG_CONFIG_HOME");
        // HOME and XDG_CONFIG_HOME both point into the temporary home, so the exported file lands
        // there.
        qputenv("HOME", home.path().toUtf8());
        qputenv("XDG_CONFIG_HOME", (home.path() + u"/.config"_s).toUtf8());
        // The guard is declared after home, so it runs first when the test leaves, restoring the
        // variables even on failure, before the folder is removed.
        const auto restore = qScopeGuard([&] {
            qputenv("HOME", oldHome);
            qputenv("XDG_CONFIG_HOME", oldConfig);
        });
        startDemo();
        TrendsWidgetState *state = showTile(u"plant.trends"_s);
        QVERIFY(state);
        QTRY_VERIFY_WITH_TIMEOUT(!state->loading(), 10000); // the first synchronisation is over
        ToastLog toasts;
        view::tap(window.get(), button(u"export"_s));
        QObject *select = waitForDialog(u"trendSelectDialog"_s);
        QVERIFY(select);
        // OK with the offered selection makes the host core look up the date bounds before the
        // picker can open.
        view::tap(window.get(), view::footerItem(select, u"trendSelectOk"_s));
        // The host core reads all its history for the bounds: that may take a while.
        QObject *pickerDialog = waitForDialog(u"dateRangePickerDialog"_s, 30000);
        // If the picker never appears, the toasts shown so far become the failure message.
        QVERIFY2(pickerDialog, qPrintable(toasts.texts().join(u" | ")));
        auto *picker = qobject_cast<DateRangePickerState *>(pickerDialog->property("state").value<QObject *>());
        QVERIFY(picker);
        // Offered from the first to the last day with data, all of it chosen.
        QVERIFY(picker->start().isValid());
        QVERIFY(picker->end().isValid());
        // Accepting at once keeps the whole range the picker offered.
        picker->accept();
        QObject *format = waitForDialog(u"trendExportFormatDialog"_s);
        QVERIFY(format);
        QCOMPARE(dialogState(format)->title(), u"Export format"_s);
        QQuickItem *ods = view::footerItem(format, u"exportOds"_s);
        QVERIFY(ods);
        // The button texts carry a line break between the format name and the file kind.
        QCOMPARE(ods->property("text").toString(), u"SIMPLE\n(ODS)"_s);
        QCOMPARE(view::footerItem(format, u"exportCsv"_s)->property("text").toString(), u"FULL\n(CSV)"_s);
        view::tap(window.get(), ods);
        // The export has worked once an .ods file exists in the Documents folder of the temporary
        // home.
        QTRY_VERIFY_WITH_TIMEOUT(!QDir(home.path() + u"/Documents"_s).entryList({u"*.ods"_s}, QDir::Files).isEmpty(),
                                 10000);
        QTRY_VERIFY(!state->exporting());
    }

    void fullScreenAndBackByEscape()
    {
        scriptHouse();
        TrendsWidgetState *state = showTile();
        QVERIFY(state);
        QQuickItem *tileContent = view::findItem(window->contentItem(), u"trendsTileContent"_s);
        QVERIFY(tileContent);
        QVERIFY(tileContent->isVisible());
        view::tap(window.get(), button(u"fullScreen"_s));
        QTRY_VERIFY(state->fullScreen());
        Navigator *root = Navigator::root();
        QVERIFY(root);
        // Full screen pushes a page, so the navigator holds two.
        QCOMPARE(root->depth(), 2);
        QQuickItem *page = root->currentPage();
        QVERIFY(page);
        QCOMPARE(page->objectName(), u"trendsFullScreenPage"_s);
        QQuickItem *chart = view::findItem(page, u"trendChart"_s);
        QVERIFY(chart);
        QTRY_VERIFY(chart->isVisible());
        // The page draws the tile's own chart state; the tile is an empty box meanwhile.
        QCOMPARE(chart->property("state").value<QObject *>(), state->chartState());
        QVERIFY(!tileContent->isVisible());
        QVERIFY(view::visibleNamed(page, u"trendButton_leaveFullScreen"_s).size() == 1);

        // BackKey, installed by showTile, turns Escape into a pop back to the single page.
        QTest::keyClick(window.get(), Qt::Key_Escape);
        QTRY_COMPARE(root->depth(), 1);
        QTRY_VERIFY(!state->fullScreen());
        QTRY_VERIFY(tileContent->isVisible());
        // Back on the tile, its own chart again draws the same state.
        QCOMPARE(view::findItem(tileContent, u"trendChart"_s)->property("state").value<QObject *>(),
                 state->chartState());

        // The leave button works the same way.
        view::tap(window.get(), button(u"fullScreen"_s));
        QTRY_VERIFY(state->fullScreen());
        // The pushed page must settle before its leave button can be found and tapped.
        QTRY_VERIFY(!root->view()->property("busy").toBool());
        QQuickItem *leave = nullptr;
        QTRY_VERIFY((leave = button(u"leaveFullScreen"_s)) != nullptr);
        view::tap(window.get(), leave);
        QTRY_COMPARE(root->depth(), 1);
        QTRY_VERIFY(!state->fullScreen());
    }
};

// Creates the application and runs each private slot, with init and cleanup around every test and
// every data row. The moc include is needed because the Q_OBJECT class is declared in this file.
QTEST_MAIN(TestTrendsWidget)
#include "test_trends_widget.moc"
