// The weekly scheduler tile. Pure: the time a dragged handle takes (hour,
// quarter-hour and fine steps by the finger's sideways distance, the fine
// anchor, clamping into the day), the entry rectangles, and the program's
// JSON forms. On the demo host: the program and labels as loaded, the hit
// test, new, changed and removed points through the mode dialog, the six
// points limit, and a drag through the painter that marks its day, sends it
// on release and is cleared by "Save". With a scripted host: refreshes held
// off while a finger is down, and what the canvas paints (default bands,
// the overlay of days not known, the controller-time marker, the tooltip).
#include "test_widgets_fixture.h"

#include "demo_session.h"
#include "model/config_theme.h"
#include "tile_views.h"
#include "toast_log.h"
#include "ui/popups.h"
#include "ui/toast.h"
#include "utils/errors.h"
#include "utils/translation.h"
#include "wait_task.h"
#include "widgets/scheduler/scheduler_mode_dialog.h"
#include "widgets/scheduler/scheduler_model.h"
#include "widgets/scheduler/scheduler_painters.h"
#include "widgets/scheduler/scheduler_widget.h"

#include <QDateTime>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPainter>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

using namespace Qt::StringLiterals;

namespace {

// A canvas of round numbers: columns 40 wide, rows 20 high.
SchedulerGeometry geometry(int rows = 24, int dayCount = 7)
{
    SchedulerGeometry g;
    g.cw = 40;
    g.rh = 20;
    g.rows = rows;
    g.dayCount = dayCount;
    return g;
}

QString hm(int hour, int minute) { return u"%1:%2"_s.arg(hour).arg(minute, 2, 10, QLatin1Char('0')); }

qint64 ms(int hour, int minute = 0) { return (hour * 60 + minute) * 60'000LL; }

// "[[ms, mode], ...]" as "scheduler::setDay" takes it.
QString dayOf(std::initializer_list<std::pair<qint64, int>> points)
{
    QJsonArray out;
    for (const auto &[t, mode] : points) out.append(QJsonArray{double(t), mode});
    return QString::fromUtf8(QJsonDocument(out).toJson(QJsonDocument::Compact));
}

// A day object of the state answer.
QString dayJson(bool known, bool refreshing, int defaultMode, const QString &events = u"[]"_s)
{
    return u"{\"dirty\":false,\"known\":%1,\"refreshing\":%2,\"currentDefaultMode\":%3,\"events\":%4}"_s.arg(
        known ? u"true"_s : u"false"_s, refreshing ? u"true"_s : u"false"_s, QString::number(defaultMode), events);
}

QString stateJson(const QStringList &days, bool exceptionDay = false)
{
    return u"{\"exceptionDay\":%1,\"dayStartsWithDefaultMode\":true,\"defaultColor\":\"#9E9E9E\",\"days\":[%2]}"_s.arg(
        exceptionDay ? u"true"_s : u"false"_s, days.join(u','));
}

// The host's day as "minutes:mode" texts, and its dirty flag.
QJsonObject hostDay(const QString &id, int day)
{
    const QString answer = waitTask(MC::call(u"scheduler::state"_s, id));
    return QJsonDocument::fromJson(answer.toUtf8()).object().value("days").toArray().at(day).toObject();
}

QStringList events(const QJsonObject &day)
{
    QStringList out;
    for (const QJsonValue &e : day.value("events").toArray())
        out.append(u"%1:%2"_s.arg(e.toObject().value("time").toInt()).arg(e.toObject().value("mode").toInt()));
    return out;
}

QStringList timesOfDay(const SchedulerWidgetState &state, int day)
{
    QStringList out;
    for (const SchedulerEntry *entry : state.getEntriesForDay(day)) out.append(entry->timeText());
    return out;
}

// Paints the canvas as the tile's canvas item would, at the state's geometry.
QImage paintCanvas(SchedulerWidgetState &state)
{
    const SchedulerGeometry &g = state.geometry();
    const QSize size(qRound(g.cw * g.dayCount), qRound(g.canvasHeight()));
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    SchedulerEntriesPainter(state).paint(painter, QSizeF(size));
    return image;
}

// The mode dialog, once open.
std::pair<QObject *, SchedulerModeDialogState *> openDialog()
{
    QObject *popup = nullptr;
    if (!waitUntil([&] { return (popup = view::openPopup(u"schedulerModeDialog"_s)) != nullptr; }))
        return {nullptr, nullptr};
    return {popup, qobject_cast<SchedulerModeDialogState *>(popup->property("state").value<QObject *>())};
}

// The test catalogue of small houses (the small scheduler house with an exception day).
QString programsCatalogue()
{
    return qEnvironmentVariable("VELTRANO_SOURCE_DIR") + u"/tests/demo_host/scheduler/catalogue.json"_s;
}

} // namespace

class TestScheduler : public QObject {
    Q_OBJECT

    std::unique_ptr<ItemHost> host;
    std::unique_ptr<QQmlEngine> engine;
    std::unique_ptr<QQuickWindow> window;
    QTemporaryDir dir;
    std::unique_ptr<DemoSession> demo;
    std::unique_ptr<DemoSession> programs;

    void startDemo()
    {
        host.reset();
        demo = std::make_unique<DemoSession>(dir.path());
        demo->startApp();
        QVERIFY(demo->loadHouse(u"C-DEMO-VELT-R001"_s));
    }

    // A page with the tile of scheduler `id`, loaded and laid out.
    SchedulerWidgetState *showTile(const QString &id)
    {
        window = view::makeWindow(
            *engine,
            view::pageWindowQml(u"SchedulerWidget { objectName: \"tile\"; itemId: \"%1\"; width: 420; height: 700 }"_s
                                    .arg(id))
                .toUtf8()
                .constData());
        if (!window) return nullptr;
        SchedulerWidgetState *state = nullptr;
        const bool ready = waitUntil([&] {
            QQuickItem *tile = view::findItem(window->contentItem(), u"tile"_s);
            state = tile ? qobject_cast<SchedulerWidgetState *>(tile->property("schedulerState").value<QObject *>())
                         : nullptr;
            return state && state->initialised() && state->loaded() && state->geometry().rh > 0 &&
                   state->geometry().cw > 0;
        });
        return ready ? state : nullptr;
    }

    QQuickItem *canvas() const { return view::findItem(window->contentItem(), u"schedulerCanvas"_s); }

    // The handle centre of the `index`th entry of `day`.
    static QPointF handle(const SchedulerWidgetState &state, int day, int index)
    {
        return state.getEntriesForDay(day).at(index)->handleCentre();
    }

    // Replaces a day in the host and waits until the tile shows it.
    static bool setHostDay(SchedulerWidgetState &state, int day, const QString &json, const QStringList &times)
    {
        if (waitTask(MC::call(u"scheduler::setDay"_s, state.itemId(), QString::number(day), json)).startsWith(u"__MC"_s))
            return false;
        return waitUntil([&] { return timesOfDay(state, day) == times; });
    }

    // A tile state on the scripted host, loaded with `answer`, on a canvas of 40 × 20 cells.
    std::unique_ptr<SchedulerWidgetState> startScripted(const QString &answer, qint64 controllerTime = -1)
    {
        host->device(u"s"_s, u"ClimatixScheduler"_s);
        host->set(u"topologyItem::controller"_s, u"s"_s, u"plc"_s);
        host->set(u"scheduler::modes"_s, u"s"_s,
                  u"[{\"label\":\"Comfort\",\"color\":\"#FF0000\"},{\"label\":\"Eco\",\"color\":\"#00FF00\"}]"_s);
        host->setAny(u"house::visibleSchedulers"_s, u"[\"s\"]"_s);
        host->set(u"topologyItem::name"_s, u"s"_s, u"Program"_s);
        host->set(u"controller::time"_s, u"plc"_s, controllerTime < 0 ? u"-"_s : QString::number(controllerTime));
        host->set(u"scheduler::state"_s, u"s"_s, answer);
        auto state = std::make_unique<SchedulerWidgetState>();
        state->setItemId(u"s"_s);
        state->componentComplete();
        if (!waitUntil([&] { return state->initialised() && state->loaded(); })) return nullptr;
        const int columns = state->dayCount();
        state->setWeekSize(QSizeF(SchedulerWidgetState::hourLegendWidth() + columns * 40.0,
                                  SchedulerWidgetState::dayLegendHeight() + 26 * 20.0));
        return state;
    }

private slots:
    void initTestCase() { engine = view::makeEngine(); }

    void init()
    {
        host = ItemHost::start();
        ConfigTheme::resetForTest();
        Translation::systemLanguage = u"en"_s;
    }

    void cleanup()
    {
        for (QObject *popup : Popups::openPopups()) QMetaObject::invokeMethod(popup, "close");
        QTRY_VERIFY(Popups::openPopups().isEmpty());
        window.reset();
        host.reset();
        demo.reset();
        programs.reset();
    }

    // Drag maths

    void timeAt_data()
    {
        QTest::addColumn<double>("y");
        QTest::addColumn<double>("rh");
        QTest::addColumn<int>("step");
        QTest::addColumn<QString>("time");
        QTest::newRow("on the 0:00 line") << 20.0 << 20.0 << 60 << u"0:00"_s;
        QTest::newRow("8.4 rows: 7:00") << 168.0 << 20.0 << 60 << u"7:00"_s;
        QTest::newRow("half an hour rounds up") << 170.0 << 20.0 << 60 << u"8:00"_s;
        QTest::newRow("half a quarter rounds up") << 162.5 << 20.0 << 15 << u"7:15"_s;
        QTest::newRow("half a minute rounds up") << 60.0 + 423.5 << 60.0 << 1 << u"7:04"_s;
        QTest::newRow("just under half a minute") << 60.0 + 423.49 << 60.0 << 1 << u"7:03"_s;
        QTest::newRow("half a row above 0:00") << 10.0 << 20.0 << 60 << u"0:00"_s;
        QTest::newRow("far above the canvas") << -500.0 << 20.0 << 15 << u"0:00"_s;
        QTest::newRow("last whole minute") << 60.0 + 1439 << 60.0 << 1 << u"23:59"_s;
        QTest::newRow("rounds to 24:00") << 60.0 + 1439.5 << 60.0 << 1 << u"23:59"_s;
        QTest::newRow("23:45 in quarters") << 20.0 + 23.75 * 20 << 20.0 << 15 << u"23:45"_s;
        QTest::newRow("quarter rounds to 24:00") << 20.0 + 23.9 * 20 << 20.0 << 15 << u"23:59"_s;
        QTest::newRow("below the 24:00 line") << 20.0 + 26 * 20 << 20.0 << 60 << u"23:59"_s;
    }
    void timeAt()
    {
        QFETCH(double, y);
        QFETCH(double, rh);
        QFETCH(int, step);
        QFETCH(QString, time);
        const auto [hour, minute] = SchedulerEntry::timeAt(y, rh, step);
        QCOMPARE(hm(hour, minute), time);
    }

    // A drag of the Monday 1:00 handle (at 20, 40) through finger positions.
    void updateDrag_data()
    {
        QTest::addColumn<QList<QPointF>>("moves");
        QTest::addColumn<QString>("time");
        QTest::addColumn<bool>("fine");
        QTest::newRow("straight down to 8.4 rows") << QList<QPointF>{{20, 168}} << u"7:00"_s << false;
        QTest::newRow("just under a column aside: hours") << QList<QPointF>{{59.9, 166}} << u"7:00"_s << false;
        QTest::newRow("a column aside: 7:00") << QList<QPointF>{{60, 161.2}} << u"7:00"_s << false;
        QTest::newRow("a column aside: 7:15") << QList<QPointF>{{60, 166.3}} << u"7:15"_s << false;
        QTest::newRow("a column aside: 7:30") << QList<QPointF>{{-30, 168.9}} << u"7:30"_s << false;
        QTest::newRow("1.9 columns aside: 7:45") << QList<QPointF>{{96, 174}} << u"7:45"_s << false;
        QTest::newRow("two columns aside: whole minutes") << QList<QPointF>{{100, 161}} << u"7:03"_s << true;
        QTest::newRow("two columns to the left") << QList<QPointF>{{-60, 161}} << u"7:03"_s << true;
        // 240 pixels down from the anchor move the time by 20 pixels, one hour.
        QTest::newRow("fine stays when the finger comes back, slowed twelvefold")
            << QList<QPointF>{{100, 161}, {20, 401}} << u"8:03"_s << true;
        QTest::newRow("hours again when back from 1.5 columns") << QList<QPointF>{{80, 100}, {20, 166.3}}
                                                                << u"7:00"_s << false;
        QTest::newRow("above the top") << QList<QPointF>{{20, 2}} << u"0:00"_s << false;
        QTest::newRow("below the 24:00 line") << QList<QPointF>{{20, 505}} << u"23:59"_s << false;
        QTest::newRow("fine, below the 24:00 line") << QList<QPointF>{{100, 519}} << u"23:59"_s << true;
    }
    void updateDrag()
    {
        QFETCH(QList<QPointF>, moves);
        QFETCH(QString, time);
        QFETCH(bool, fine);
        SchedulerEntry entry(0, 1, 0, 0, Qt::red);
        const SchedulerGeometry g = geometry();
        entry.computeCanvasRect(g, std::nullopt);
        QCOMPARE(entry.handleCentre(), QPointF(20, 40));
        entry.startDrag(entry.handleCentre());
        QCOMPARE(entry.dragType(), SchedulerDragType::topHandle);
        for (const QPointF &move : moves) entry.updateDrag(move, g);
        QCOMPARE(entry.timeText(), time);
        QCOMPARE(entry.fineAnchor().has_value(), fine);
        QCOMPARE(entry.day, 0); // sideways movement never changes the day
        entry.endDrag();
        QCOMPARE(entry.dragType(), SchedulerDragType::none);
        QVERIFY(!entry.fineAnchor());
    }

    // With the anchor on the 0:00 line, every 4 pixels down is one minute on.
    void fineDragReachesEveryMinute()
    {
        SchedulerEntry entry(0, 0, 0, 0, Qt::red);
        const SchedulerGeometry g = geometry();
        entry.computeCanvasRect(g, std::nullopt);
        entry.startDrag({20, 20});
        entry.updateDrag({100, 20}, g);
        QVERIFY(entry.fineAnchor());
        for (int m = 0; m < 24 * 60; ++m) {
            entry.updateDrag({100, 20 + 4.0 * m}, g);
            if (entry.minutesSinceDayStart() != m) QFAIL(qPrintable(u"minute %1 gave %2"_s.arg(m).arg(entry.timeText())));
        }
    }

    void canvasRect_data()
    {
        QTest::addColumn<int>("rows");
        QTest::addColumn<int>("next"); // minutes of the next entry; -1: none
        QTest::addColumn<QRectF>("rect");
        // Wednesday 6:30: top at (6.5 + 1) rows.
        QTest::newRow("last entry reaches the bottom") << 24 << -1 << QRectF(80, 150, 40, 370);
        QTest::newRow("last entry, 25 rows") << 25 << -1 << QRectF(80, 150, 40, 390);
        QTest::newRow("to the top of the next") << 24 << 22 * 60 << QRectF(80, 150, 40, 310);
        QTest::newRow("next at the same time") << 24 << 6 * 60 + 30 << QRectF(80, 150, 40, 0);
    }
    void canvasRect()
    {
        QFETCH(int, rows);
        QFETCH(int, next);
        QFETCH(QRectF, rect);
        const SchedulerGeometry g = geometry(rows);
        SchedulerEntry entry(2, 6, 30, 1, Qt::blue);
        entry.computeCanvasRect(g, next < 0 ? std::nullopt : std::optional(next));
        QCOMPARE(entry.canvasRect(), rect);
        if (next < 0) QCOMPARE(entry.canvasRect().bottom(), g.canvasHeight());
        else QCOMPARE(entry.canvasRect().bottom(), g.hourY(next / 60.0));
    }

    // The program's JSON

    void dayFromJson_data()
    {
        QTest::addColumn<QString>("json");
        QTest::addColumn<bool>("known");
        const QString good = u"{\"dirty\":true,\"known\":true,\"refreshing\":false,\"currentDefaultMode\":2,"
                             u"\"events\":[{\"time\":360,\"mode\":0},{\"time\":1439,\"mode\":1}]}"_s;
        QTest::newRow("good day") << good << true;
        const auto bad = [&](const char *name, const QString &from, const QString &to) {
            QVERIFY(good.contains(from));
            QTest::newRow(name) << QString(good).replace(from, to) << false;
        };
        bad("dirty not boolean", u"\"dirty\":true"_s, u"\"dirty\":1"_s);
        bad("known missing", u"\"known\":true,"_s, QString());
        bad("refreshing a text", u"\"refreshing\":false"_s, u"\"refreshing\":\"false\""_s);
        bad("default mode fractional", u"\"currentDefaultMode\":2"_s, u"\"currentDefaultMode\":2.5"_s);
        bad("default mode a text", u"\"currentDefaultMode\":2"_s, u"\"currentDefaultMode\":\"2\""_s);
        bad("events an object", u"[{\"time\":360,\"mode\":0},{\"time\":1439,\"mode\":1}]"_s, u"{}"_s);
        bad("event not an object", u"{\"time\":360,\"mode\":0}"_s, u"360"_s);
        bad("event time 24:00", u"\"time\":1439"_s, u"\"time\":1440"_s);
        bad("event time negative", u"\"time\":360"_s, u"\"time\":-1"_s);
        bad("event time fractional", u"\"time\":360"_s, u"\"time\":360.5"_s);
        bad("event mode negative", u"\"mode\":1"_s, u"\"mode\":-1"_s);
        bad("event mode missing", u",\"mode\":1"_s, QString());
        QTest::newRow("day not an object") << u"[]"_s << false;
    }
    void dayFromJson()
    {
        QFETCH(QString, json);
        QFETCH(bool, known);
        const QJsonDocument doc = QJsonDocument::fromJson(u"[%1]"_s.arg(json).toUtf8());
        QVERIFY(doc.isArray());
        const SchedulerDay day = SchedulerDay::fromJson(doc.array().at(0));
        QCOMPARE(day.known, known);
        if (known) {
            QVERIFY(day.dirty);
            QVERIFY(!day.refreshing);
            QCOMPARE(day.currentDefaultMode, 2);
            QCOMPARE(day.events, (QList<SchedulerEvent>{{360, 0}, {1439, 1}}));
        } else {
            // Nothing of a bad day is shown.
            QVERIFY(!day.dirty);
            QVERIFY(day.events.isEmpty());
        }
    }

    void stateFromJson()
    {
        const QString known = dayJson(true, false, -1);
        const SchedulerState week = SchedulerState::fromJson(stateJson(QStringList(7, known)));
        QCOMPARE(week.dayCount(), 7);
        QVERIFY(week.known());
        QVERIFY(!week.refreshing());
        QVERIFY(!week.day(7));

        const SchedulerState withException = SchedulerState::fromJson(stateJson(QStringList(8, known), true));
        QCOMPARE(withException.dayCount(), 8);
        QVERIFY(withException.known());
        // The exception column missing from the answer: not known.
        QVERIFY(!SchedulerState::fromJson(stateJson(QStringList(7, known), true)).known());

        // One bad day leaves the others.
        QStringList days(7, known);
        days[3] = u"{\"known\":true}"_s;
        days[5] = dayJson(true, true, 0);
        const SchedulerState partly = SchedulerState::fromJson(stateJson(days));
        QCOMPARE(partly.days.size(), 7);
        QVERIFY(!partly.known());
        QVERIFY(!partly.day(3)->known);
        QVERIFY(partly.day(4)->known);
        QVERIFY(partly.refreshing());

        for (const QString &answer : {u"[]"_s, u"{}"_s, u"{\"days\":{}}"_s, u"not JSON"_s, QString()}) {
            bool thrown = false;
            try {
                (void)SchedulerState::fromJson(answer);
            } catch (const VeltranoError &) {
                thrown = true;
            }
            QVERIFY2(thrown, qPrintable(answer));
        }
    }

    void dayJsonToHost()
    {
        SchedulerEntry six(0, 6, 0, 1, Qt::red);
        SchedulerEntry late(0, 22, 5, 0, Qt::red);
        QCOMPARE(schedulerDayJson({&six, &late}), u"[[21600000,1],[79500000,0]]"_s);
        QCOMPARE(schedulerDayJson({}), u"[]"_s);
    }

    // The tile on the demo host

    void demoProgramLoaded()
    {
        startDemo();
        SchedulerWidgetState *state = showTile(u"heating.program"_s);
        QVERIFY(state);
        QCOMPARE(state->labels(), (QStringList{u"Mon"_s, u"Tue"_s, u"Wed"_s, u"Thu"_s, u"Fri"_s, u"Sat"_s, u"Sun"_s}));
        QCOMPARE(state->dayCount(), 7);
        QCOMPARE(state->entries().size(), 14);
        for (int day = 0; day < 7; ++day)
            QCOMPARE(timesOfDay(*state, day), day < 5 ? (QStringList{u"6:00"_s, u"22:00"_s})
                                                      : (QStringList{u"7:30"_s, u"23:00"_s}));
        const QList<SchedulerEntry *> saturday = state->getEntriesForDay(5);
        QCOMPARE(saturday[0]->mode, 0);
        QCOMPARE(saturday[1]->mode, 1);
        QCOMPARE(saturday[0]->color(), QColor(u"#C0552B"_s));
        QCOMPARE(state->modes().size(), 3);
        QCOMPARE(state->modes()[2].label, u"Frost protection"_s);
        QVERIFY(state->touchEnabled());

        // The hit test: 0.425 column widths around the handle, inclusive (a phone's columns;
        // on wide columns a row height at most).
        const SchedulerGeometry &g = state->geometry();
        const double r = SchedulerWidgetState::kHandleRadius * g.cw;
        QVERIFY(r < g.rh);
        QCOMPARE(state->handleRadius(), r);
        const QPointF monday = handle(*state, 0, 0);
        QCOMPARE(monday, QPointF(0.5 * g.cw, 7 * g.rh));
        QCOMPARE(state->getEntry(monday).get(), state->getEntriesForDay(0)[0]);
        QCOMPARE(state->getEntry(monday + QPointF(r - 0.01, 0)).get(), state->getEntriesForDay(0)[0]);
        QCOMPARE(state->getEntry(monday + QPointF(0, -(r - 0.01))).get(), state->getEntriesForDay(0)[0]);
        QVERIFY(!state->getEntry(monday + QPointF(r + 0.01, 0)));
        QVERIFY(!state->getEntry(monday + QPointF(r * 0.8, r * 0.8))); // outside the circle, inside its square
        QVERIFY(!state->getEntry(QPointF(0.5 * g.cw, 15 * g.rh)));     // on the band, not the handle

        // Handles overlap: the later entry wins, also on the earlier one's centre.
        QVERIFY(setHostDay(*state, 0, dayOf({{ms(6), 0}, {ms(6, 10), 1}}), {u"6:00"_s, u"6:10"_s}));
        const QPointF six = handle(*state, 0, 0);
        QCOMPARE(state->getEntry(six)->timeText(), u"6:10"_s);
        QCOMPARE(state->getEntry(six - QPointF(0, r - 0.01))->timeText(), u"6:00"_s); // only the earlier's

        const SchedulerPoint point = state->getPoint(QPointF(2.99 * g.cw, 8.99 * g.rh));
        QCOMPARE(point, (SchedulerPoint{2, 8, 0}));
        QCOMPARE(state->getPoint(QPointF(0, 0)), (SchedulerPoint{0, 0, 0}));

        // A desktop's wide columns: handles a row height across, so points three hours apart
        // are each found on their own.
        state->setWeekSize(QSizeF(1280, 700));
        QCOMPARE(state->handleRadius(), state->geometry().rh);
        QVERIFY(setHostDay(*state, 3, dayOf({{ms(19), 1}, {ms(22), 1}}), {u"19:00"_s, u"22:00"_s}));
        QCOMPARE(state->getEntry(handle(*state, 3, 0))->timeText(), u"19:00"_s);
        QCOMPARE(state->getEntry(handle(*state, 3, 1))->timeText(), u"22:00"_s);
    }

    // The small house's program with an exception day: eight columns, the last "Ex".
    void demoExceptionDay()
    {
        host.reset();
        programs = std::make_unique<DemoSession>(dir.path(), QString(), programsCatalogue());
        programs->startApp();
        QVERIFY(programs->loadHouse(u"C-TEST-SCHD-0001"_s));
        SchedulerWidgetState *state = showTile(u"holiday"_s);
        QVERIFY(state);
        QCOMPARE(state->dayCount(), 8);
        QCOMPARE(state->geometry().dayCount, 8);
        QCOMPARE(state->labels().size(), 8);
        QCOMPARE(state->labels().first(), u"Mon"_s);
        QCOMPARE(state->labels().last(), u"Ex"_s);
        QCOMPARE(state->entries().size(), 13);
        QCOMPARE(timesOfDay(*state, 4), (QStringList{u"8:00"_s, u"18:00"_s, u"22:00"_s}));
        QCOMPARE(timesOfDay(*state, 7), (QStringList{u"10:00"_s, u"12:00"_s}));
        QCOMPARE(state->geometry().cw, (state->weekSize().width() - SchedulerWidgetState::hourLegendWidth()) / 8);
    }

    // New, changed and removed points through the mode dialog.
    void demoModeDialog()
    {
        startDemo();
        SchedulerWidgetState *state = showTile(u"heating.program"_s);
        QVERIFY(state);
        const SchedulerGeometry &g = state->geometry();

        // A long press on Thursday's empty 12th row: a new point at 12:00.
        state->longPress(QPointF(3.5 * g.cw, 12.5 * g.rh), canvas());
        auto [popup, dialog] = openDialog();
        QVERIFY(dialog);
        QTRY_VERIFY(popup->property("opened").toBool());
        QCOMPARE(dialog->title(), u"Select mode for 12:00"_s);
        QCOMPARE(dialog->options().size(), 3); // no "Remove this point" for a new one
        QCOMPARE(dialog->options()[0].toMap().value(u"value"_s).toInt(), 0);
        QCOMPARE(dialog->selected(), int(SchedulerModeDialogState::kNone));
        QSignalSpy done(dialog, &SchedulerModeDialogState::done);
        view::tap(window.get(), view::footerItem(popup, u"modeOk"_s));
        QVERIFY(!dialog->accept());
        QCOMPARE(done.count(), 0);
        QVERIFY(view::openPopup(u"schedulerModeDialog"_s) == popup);
        QCOMPARE(state->getEntriesForDay(3).size(), 2);

        dialog->setSelected(2);
        view::tap(window.get(), view::footerItem(popup, u"modeOk"_s));
        QTRY_VERIFY(!view::openPopup(u"schedulerModeDialog"_s));
        QTRY_COMPARE(state->pendingCalls(), 0);
        QJsonObject thursday = hostDay(u"heating.program"_s, 3);
        QCOMPARE(events(thursday), (QStringList{u"360:0"_s, u"720:2"_s, u"1320:1"_s}));
        QVERIFY(thursday.value("dirty").toBool());
        QTRY_COMPARE(timesOfDay(*state, 3), (QStringList{u"6:00"_s, u"12:00"_s, u"22:00"_s}));
        QCOMPARE(state->getEntriesForDay(3)[1]->color(), QColor(u"#3D5A98"_s));

        // A long press on its handle: the dialog of a point, "Remove this point" first.
        state->longPress(handle(*state, 3, 1), canvas());
        std::tie(popup, dialog) = openDialog();
        QVERIFY(dialog);
        QTRY_VERIFY(popup->property("opened").toBool());
        QCOMPARE(dialog->selected(), 2);
        const QVariantMap remove = dialog->options()[0].toMap();
        QCOMPARE(remove.value(u"value"_s).toInt(), int(SchedulerModeDialogState::kRemove));
        QCOMPARE(remove.value(u"label"_s).toString(), u"Remove this point"_s);
        QVERIFY(remove.value(u"bold"_s).toBool());
        dialog->setSelected(SchedulerModeDialogState::kRemove);
        view::tap(window.get(), view::footerItem(popup, u"modeOk"_s));
        QTRY_VERIFY(!view::openPopup(u"schedulerModeDialog"_s));
        QTRY_COMPARE(state->pendingCalls(), 0);
        QCOMPARE(events(hostDay(u"heating.program"_s, 3)), (QStringList{u"360:0"_s, u"1320:1"_s}));

        // Removing the only point of a day empties the day in the host.
        QVERIFY(setHostDay(*state, 2, dayOf({{ms(12), 1}}), {u"12:00"_s}));
        state->longPress(handle(*state, 2, 0), canvas());
        std::tie(popup, dialog) = openDialog();
        QVERIFY(dialog);
        dialog->setSelected(SchedulerModeDialogState::kRemove);
        QVERIFY(dialog->accept());
        QTRY_VERIFY(!view::openPopup(u"schedulerModeDialog"_s));
        QTRY_COMPARE(state->pendingCalls(), 0);
        const QJsonObject wednesday = hostDay(u"heating.program"_s, 2);
        QVERIFY(wednesday.value("events").isArray());
        QVERIFY(events(wednesday).isEmpty());
        QTRY_VERIFY(state->getEntriesForDay(2).isEmpty());
    }

    // A day the host refuses (it is reading the program again) is not left on screen: the tile
    // reads the host's program again.
    void demoRefusedDayIsReadAgain()
    {
        startDemo();
        SchedulerWidgetState *state = showTile(u"heating.program"_s);
        QVERIFY(state);
        waitTask(MC::call(u"device::refresh"_s, u"heating.program"_s, u"true"_s));
        Toast::instance()->dismiss();
        state->applyMode(std::make_shared<SchedulerEntry>(3, 19, 0, 1, QColor(Qt::green)), 1, true);
        QCOMPARE(timesOfDay(*state, 3), (QStringList{u"6:00"_s, u"19:00"_s, u"22:00"_s}));
        QTRY_COMPARE_WITH_TIMEOUT(timesOfDay(*state, 3), (QStringList{u"6:00"_s, u"22:00"_s}), 10000);
        QCOMPARE(events(hostDay(u"heating.program"_s, 3)), (QStringList{u"360:0"_s, u"1320:1"_s}));
        // The user is told why.
        QVERIFY(Toast::instance()->shown());
        QVERIFY(!Toast::instance()->text().isEmpty());
        Toast::instance()->dismiss();
    }

    // A seventh point on a day is refused and changes nothing.
    void demoSixPointsPerDay()
    {
        startDemo();
        SchedulerWidgetState *state = showTile(u"heating.program"_s);
        QVERIFY(state);
        const QString six = dayOf({{ms(1), 0}, {ms(3), 1}, {ms(5), 0}, {ms(7), 1}, {ms(9), 0}, {ms(11), 1}});
        QVERIFY(setHostDay(*state, 0, six, {u"1:00"_s, u"3:00"_s, u"5:00"_s, u"7:00"_s, u"9:00"_s, u"11:00"_s}));
        const QStringList before = events(hostDay(u"heating.program"_s, 0));
        QCOMPARE(before.size(), 6);
        ToastLog toasts;
        const SchedulerGeometry &g = state->geometry();
        state->longPress(QPointF(0.5 * g.cw, 20.5 * g.rh), canvas());
        QVERIFY(toasts.waitFor(u"Max 6 items per day"_s));
        QVERIFY(Popups::openPopups().isEmpty());
        QCOMPARE(state->getEntriesForDay(0).size(), 6);
        QCOMPARE(events(hostDay(u"heating.program"_s, 0)), before);
        // Another day still takes a new point.
        state->longPress(QPointF(1.5 * g.cw, 20.5 * g.rh), canvas());
        auto [popup, dialog] = openDialog();
        QVERIFY(dialog);
        QCOMPARE(dialog->title(), u"Select mode for 20:00"_s);
    }

    // A drag as the canvas runs it: the first paint takes the handle and marks
    // its day once, each paint moves it, release sends the day; "Save" writes it.
    void demoDragThroughPainter()
    {
        startDemo();
        SchedulerWidgetState *state = showTile(u"heating.program"_s);
        QVERIFY(state);
        const SchedulerGeometry &g = state->geometry();
        SchedulerEntry *monday = state->getEntriesForDay(0)[0];
        QCOMPARE(monday->timeText(), u"6:00"_s);

        state->tapDown(monday->handleCentre());
        state->verticalDragStart();
        QVERIFY(state->dragging());
        QSignalSpy rebuilt(state, &SchedulerWidgetState::rebuilt);
        state->verticalDragUpdate(QPointF(0.5 * g.cw, 9.4 * g.rh));
        (void)paintCanvas(*state);
        QCOMPARE(state->draggedEntry().get(), monday);
        QCOMPARE(monday->timeText(), u"8:00"_s);
        QVERIFY(state->state()->day(0)->dirty);
        QVERIFY(!state->state()->day(1)->dirty);
        QCOMPARE(rebuilt.count(), 1);
        // The host knows the day is being changed, and still has its program.
        QJsonObject hostMonday = hostDay(u"heating.program"_s, 0);
        QVERIFY(hostMonday.value("dirty").toBool());
        QCOMPARE(events(hostMonday), (QStringList{u"360:0"_s, u"1320:1"_s}));

        state->verticalDragUpdate(QPointF(0.5 * g.cw, 10.4 * g.rh));
        (void)paintCanvas(*state);
        QCOMPARE(monday->timeText(), u"9:00"_s);
        QCOMPARE(rebuilt.count(), 1);
        QVERIFY(!hostDay(u"heating.program"_s, 1).value("dirty").toBool());

        state->tapUp();
        QVERIFY(!state->draggedEntry());
        QCOMPARE(monday->dragType(), SchedulerDragType::none);
        QTRY_COMPARE(state->pendingCalls(), 0);
        hostMonday = hostDay(u"heating.program"_s, 0);
        QCOMPARE(events(hostMonday), (QStringList{u"540:0"_s, u"1320:1"_s}));
        QVERIFY(hostMonday.value("dirty").toBool());
        QTRY_COMPARE(timesOfDay(*state, 0), (QStringList{u"9:00"_s, u"22:00"_s}));

        state->save();
        QTRY_COMPARE(state->pendingCalls(), 0);
        const QJsonArray days =
            QJsonDocument::fromJson(waitTask(MC::call(u"scheduler::state"_s, u"heating.program"_s)).toUtf8())
                .object()
                .value("days")
                .toArray();
        QCOMPARE(days.size(), 7);
        for (const QJsonValue &day : days) QVERIFY(!day.toObject().value("dirty").toBool());
        QCOMPARE(events(days[0].toObject()), (QStringList{u"540:0"_s, u"1320:1"_s}));
        QTRY_VERIFY(!state->state()->day(0)->dirty);
    }

    // With a scripted host

    // A state update while a finger is down is logged and left; lifting the finger reads it.
    void refreshHeldOffDuringGesture()
    {
        QStringList days(7, dayJson(true, false, -1));
        days[0] = dayJson(true, false, -1, u"[{\"time\":60,\"mode\":0}]"_s);
        const auto state = startScripted(stateJson(days));
        QVERIFY(state);
        QCOMPARE(timesOfDay(*state, 0), QStringList{u"1:00"_s});
        state->tapDown(handle(*state, 0, 0));
        state->verticalDragStart();

        days[0] = dayJson(true, false, -1, u"[{\"time\":300,\"mode\":1}]"_s);
        host->set(u"scheduler::state"_s, u"s"_s, stateJson(days));
        const int reads = host->count(u"scheduler::state"_s);
        waitTask(Listeners::notifyStateUpdated(u"s__:__CHANGE"_s));
        QVERIFY(host->waitForLog(u"debug"_s, u"Refresh skipped because of touch gesture"_s));
        QCOMPARE(host->count(u"scheduler::state"_s), reads);
        QCOMPARE(timesOfDay(*state, 0), QStringList{u"1:00"_s});

        state->tapUp();
        QTRY_COMPARE(timesOfDay(*state, 0), QStringList{u"5:00"_s});
        QCOMPARE(state->getEntriesForDay(0)[0]->mode, 1);
    }

    // Default bands, the overlay of days not known or being read, and the
    // controller's Sunday marked in the seventh column, not the exception day's.
    void paintedWeek()
    {
        QStringList days(8, dayJson(true, false, -1));
        days[0] = dayJson(true, false, 0);                                        // Monday: default band, no points
        days[2] = dayJson(false, false, 0, u"[{\"time\":720,\"mode\":0}]"_s);      // Wednesday: not known
        days[3] = dayJson(true, true, 0, u"[{\"time\":720,\"mode\":0}]"_s);       // Thursday: being read
        days[4] = dayJson(true, false, -1, u"[{\"time\":720,\"mode\":0}]"_s);     // Friday: shown
        const qint64 sunday = QDateTime(QDate(2026, 12, 20), QTime(12, 30), Qt::UTC).toMSecsSinceEpoch();
        const auto state = startScripted(stateJson(days, true), sunday);
        QVERIFY(state);
        QCOMPARE(state->dayCount(), 8);
        QCOMPARE(state->controllerTime(), std::optional<qint64>(sunday));
        QVERIFY(!state->touchEnabled());
        QCOMPARE(state->geometry().cw, 40.0);
        QCOMPARE(state->geometry().rh, 20.0);
        const QImage image = paintCanvas(*state);
        QCOMPARE(image.size(), QSize(320, 520));
        const auto at = [&](double x, double y) { return image.pixelColor(int(x), int(y)); };

        // The band lies between 20 % insets of the column: a column without
        // one looks the same inside and outside them.
        for (double y : {50.0, 310.0, 515.0}) {
            QVERIFY2(at(20, y) != at(4, y), qPrintable(u"Monday at %1"_s.arg(y)));
            QCOMPARE(at(60, y), at(44, y)); // Tuesday, default mode -1
            QCOMPARE(at(300, y), at(284, y)); // the exception day, default mode -1
        }
        QVERIFY(at(20, 310).red() > at(4, 310).red() + 40);

        // The 12:00 handle (centre 260 down, radius 17), below its time text.
        QVERIFY(at(180, 272).red() > 200);  // Friday
        QVERIFY(at(100, 272).red() < 100);  // Wednesday, covered
        QVERIFY(at(140, 272).red() < 100);  // Thursday, covered
        QVERIFY(at(100, 400).red() < 100);  // and its band

        // 12:30 on Sunday: 270 down in the seventh column.
        QVERIFY(at(260, 270) != at(260, 290));
        QVERIFY(at(260, 270).red() > at(260, 290).red() + 60);
        QCOMPARE(at(300, 270), at(300, 290));
        for (int column = 0; column < 6; ++column) QCOMPARE(at(column * 40 + 4, 270), at(column * 40 + 4, 290));

        // A bottom inset adds a row: the last point still reaches the bottom.
        state->setBottomInset(true);
        QCOMPARE(state->geometry().rows, 25);
        QCOMPARE(state->geometry().rh, 520.0 / 27);
        QCOMPARE(state->getEntriesForDay(4)[0]->canvasRect().bottom(), state->geometry().canvasHeight());
    }

    // The tooltip of a drag stays one row from the top and half a column from either edge.
    void tooltipClamped_data()
    {
        QTest::addColumn<int>("day");
        QTest::addColumn<QPointF>("finger");
        QTest::addColumn<QPointF>("neighbour"); // on the next day's handle, under the clamped tooltip
        QTest::newRow("top left") << 0 << QPointF(2, 30) << QPointF(47, 34);
        QTest::newRow("top right") << 6 << QPointF(278, 30) << QPointF(233, 34);
    }
    void tooltipClamped()
    {
        QFETCH(int, day);
        QFETCH(QPointF, finger);
        QFETCH(QPointF, neighbour);
        QStringList days(7, dayJson(true, false, -1));
        for (int d : {0, 1, 5, 6}) days[d] = dayJson(true, false, -1, u"[{\"time\":60,\"mode\":0}]"_s);
        const auto state = startScripted(stateJson(days));
        QVERIFY(state);
        const QImage before = paintCanvas(*state);
        const QPointF own = handle(*state, day, 0);
        const QPointF below(own.x(), 34);
        // Both samples lie on red handles while nothing is dragged.
        QVERIFY(before.pixelColor(neighbour.toPoint()).red() > 200);
        QVERIFY(before.pixelColor(below.toPoint()).red() > 200);
        const QColor background = before.pixelColor(165, 310); // Friday: nothing drawn there

        state->tapDown(own);
        state->verticalDragStart();
        state->verticalDragUpdate(finger);
        const QImage image = paintCanvas(*state);
        QCOMPARE(state->getEntriesForDay(day)[0]->timeText(), u"1:00"_s);
        // The tooltip, 60 × 30 around (column centre, 20), covers both.
        QCOMPARE(image.pixelColor(neighbour.toPoint()), background);
        QCOMPARE(image.pixelColor(below.toPoint()), background);
        // Its lower edge is at 35: the dragged handle shows below it (beside its time text).
        const double side = neighbour.x() > own.x() ? 15 : -15;
        QVERIFY(image.pixelColor(QPoint(int(own.x() + side), 37)).red() > 200);
        state->tapUp();
        QVERIFY(!state->draggedEntry());
    }
};

QTEST_MAIN(TestScheduler)
#include "test_scheduler.moc"
