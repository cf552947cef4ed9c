// The trend chart: series made from trend points and alarms, the time axis
// labels, picking the nearest datum, the value box's place, zoom and pan, the
// app-wide selection, and the chart drawn in a real window.
#include "fake_host.h"
#include "qml_view.h"
#include "utils/log.h"
#include "utils/translation.h"
#include "wait_until.h"
#include "widgets/trends/trend_chart.h"
#include "widgets/trends/trend_chart_layers.h"
#include "widgets/trends/trend_chart_math.h"
#include "widgets/trends/trend_chart_state.h"

#include <QDateTime>
#include <QGuiApplication>
#include <QImage>
#include <QQuickWindow>
#include <QSignalSpy>
#include <QTest>
#include <QWheelEvent>

#include <QQmlExtensionPlugin>

#include <algorithm>
#include <cmath>
#include <limits>

Q_IMPORT_QML_PLUGIN(VeltranoPlugin)

using namespace Qt::StringLiterals;

namespace {

constexpr double NaN = std::numeric_limits<double>::quiet_NaN();
const QColor kText(0x20, 0x20, 0x20);
const QColor kAlarm(0xE0, 0x10, 0x10);

qint64 at(const char *utc) { return QDateTime::fromString(QString::fromLatin1(utc), Qt::ISODate).toMSecsSinceEpoch(); }

std::optional<qint64> maybe(qint64 value) { return value < 0 ? std::nullopt : std::optional(value); }

TrendInfo trend(const QString &label, std::optional<QColor> color, TrendInfoType type = TrendInfoType::NUMBER)
{
    TrendInfo info;
    info.shown = true;
    info.label = label;
    info.address = u"addr."_s + label;
    info.color = color;
    info.type = type;
    return info;
}

// A line series of `values` one minute apart from `start`.
TrendSeries lineSeries(const QString &label, std::optional<QColor> color, const QList<double> &values, qint64 start = 0,
                       qint64 stepMs = 60'000)
{
    QList<TrendPoint> points;
    for (qsizetype i = 0; i < values.size(); ++i) points.append({start + i * stepMs, {}, {}, values[i]});
    return makeTrendSeries(trend(label, color), points, std::nullopt, std::nullopt, kText);
}

TrendSeries enumSeries(const QString &label, std::optional<QColor> color, const QList<qint64> &times,
                       std::optional<qint64> lastDate)
{
    QList<TrendPoint> points;
    for (qint64 t : times) points.append({t, {}, {}, EnumItem{t, u"On"_s, std::nullopt}});
    return makeTrendSeries(trend(label, color, TrendInfoType::ENUM), points, lastDate, std::nullopt, kText);
}

bool sameMeasure(double a, double b) { return (std::isnan(a) && std::isnan(b)) || std::abs(a - b) < 1e-12; }

bool reddish(QRgb c) { return qRed(c) > 180 && qGreen(c) < 110 && qBlue(c) < 110; }

// A line 2 px wide covers at least one whole pixel of any row it crosses.
bool redNear(const QImage &image, QPoint p)
{
    for (int dx = -1; dx <= 1; ++dx)
        if (reddish(image.pixel(p + QPoint(dx, 0)))) return true;
    return false;
}

// The enumeration states of the series table: a coloured one, one without a
// colour and one whose colour text is empty.
const QList<EnumItem> kStates{{0, u"On"_s, u"#00FF00"_s}, {0, u"Off"_s, std::nullopt}, {0, u"Fault"_s, u""_s}};

} // namespace

class TestTrendChart : public QObject {
    Q_OBJECT
private slots:
    void init()
    {
        Translation::systemTranslations.clear();
        TrendSelectionHub::instance().set(std::nullopt);
    }
    void cleanup() { TrendSelectionHub::instance().set(std::nullopt); }

    // A trend's points as a series: measures, bounds, point colours and renderer.
    void trendSeries_data()
    {
        QTest::addColumn<bool>("isEnum");
        QTest::addColumn<QList<double>>("values"); // numbers, or indexes into kStates
        QTest::addColumn<qint64>("lastDate");      // -1: unknown
        QTest::addColumn<bool>("relative");
        QTest::addColumn<QColor>("trendColor");    // invalid: none
        QTest::addColumn<QList<double>>("measures");
        QTest::addColumn<QList<QColor>>("colors");

        const QColor blue(0, 0, 255), green(0, 255, 0);
        QTest::newRow("number") << false << QList<double>{1.5, 3, -2} << 500'000LL << false << blue
                                << QList<double>{1.5, 3, -2} << QList<QColor>{blue, blue, blue};
        QTest::newRow("number without colour") << false << QList<double>{4} << -1LL << false << QColor()
                                               << QList<double>{4} << QList<QColor>{kText};
        QTest::newRow("relative") << false << QList<double>{10, 20, 15} << -1LL << true << blue
                                  << QList<double>{0, 1, 0.5} << QList<QColor>{blue, blue, blue};
        QTest::newRow("relative, all equal") << false << QList<double>{7, 7} << -1LL << true << blue
                                             << QList<double>{0, 0} << QList<QColor>{blue, blue};
        QTest::newRow("enum to the last date") << true << QList<double>{0, 1, 2} << 500'000LL << false << blue
                                               << QList<double>{NaN, NaN, NaN} << QList<QColor>{green, blue, blue};
        QTest::newRow("enum without trend colour, last date unknown")
            << true << QList<double>{0, 1} << -1LL << false << QColor() << QList<double>{NaN, NaN}
            << QList<QColor>{green, kText};
    }
    void trendSeries()
    {
        QFETCH(bool, isEnum);
        QFETCH(QList<double>, values);
        QFETCH(qint64, lastDate);
        QFETCH(bool, relative);
        QFETCH(QColor, trendColor);
        QFETCH(QList<double>, measures);
        QFETCH(QList<QColor>, colors);

        const TrendInfo info = trend(u"Flow"_s, trendColor.isValid() ? std::optional(trendColor) : std::nullopt,
                                     isEnum ? TrendInfoType::ENUM : TrendInfoType::NUMBER);
        QList<TrendPoint> points;
        for (qsizetype i = 0; i < values.size(); ++i) {
            TrendPoint p{1000 * (i + 1), 5, 9, values[i]}; // bounds a series must set for itself
            if (isEnum) p.value = kStates[qsizetype(values[i])];
            points.append(p);
        }
        std::optional<std::pair<double, double>> minMax;
        if (relative) minMax = std::pair(*std::min_element(values.begin(), values.end()),
                                         *std::max_element(values.begin(), values.end()));

        const TrendSeries s = makeTrendSeries(info, points, maybe(lastDate), minMax, kText);
        QCOMPARE(s.id, u"Flow"_s);
        QCOMPARE(s.displayName, u"Flow"_s);
        QCOMPARE(s.renderer, isEnum ? TrendRenderer::Annotation : TrendRenderer::Line);
        QCOMPARE(s.boundsLineRadius, 2.0);
        QCOMPARE(s.color, info.color);
        QCOMPARE(s.trend, std::optional(info));
        QCOMPARE(s.data.size(), values.size());
        QCOMPARE(s.measures.size(), measures.size());
        for (qsizetype i = 0; i < measures.size(); ++i)
            QVERIFY2(sameMeasure(s.measures[i], measures[i]), qPrintable(u"measure %1: %2"_s.arg(i).arg(s.measures[i])));
        QCOMPARE(s.pointColors, colors);
        for (const TrendPoint &p : s.data) {
            QCOMPARE(p.lower, isEnum ? std::optional(p.time) : std::nullopt);
            QCOMPARE(p.upper, isEnum ? maybe(lastDate) : std::nullopt);
        }
    }

    // Alarms become markers from their start to their end, cut at the last date.
    void alarmSeries_data()
    {
        QTest::addColumn<qint64>("end");      // -1: still active
        QTest::addColumn<qint64>("lastDate"); // -1: unknown
        QTest::addColumn<qint64>("upper");    // -1: none
        QTest::newRow("ended before the last date") << 2000LL << 5000LL << 2000LL;
        QTest::newRow("active") << -1LL << 5000LL << 5000LL;
        QTest::newRow("ending after the last date") << 9000LL << 5000LL << 5000LL;
        QTest::newRow("active, last date unknown") << -1LL << -1LL << -1LL;
        QTest::newRow("ending later, last date unknown") << 9000LL << -1LL << 9000LL;
    }
    void alarmSeries()
    {
        QFETCH(qint64, end);
        QFETCH(qint64, lastDate);
        QFETCH(qint64, upper);
        Translation::systemTranslations.insert(u"Alarms"_s, u"Alarme"_s);
        AlarmItem alarm;
        alarm.start = 1000;
        alarm.end = maybe(end);
        alarm.message = u"Pump"_s;

        const TrendSeries s = makeAlarmSeries({alarm}, maybe(lastDate), kAlarm);
        QCOMPARE(s.id, u"Alarms"_s);
        QCOMPARE(s.displayName, u"Alarme"_s);
        QCOMPARE(s.color, std::optional(kAlarm));
        QCOMPARE(s.renderer, TrendRenderer::Annotation);
        QCOMPARE(s.boundsLineRadius, 2.0);
        QCOMPARE(s.trend, std::nullopt);
        QCOMPARE(s.data.size(), 1);
        QCOMPARE(s.data[0].time, 1000LL);
        QCOMPARE(s.data[0].lower, std::optional<qint64>(1000));
        QCOMPARE(s.data[0].upper, maybe(upper));
        QCOMPARE(s.data[0].value, TrendValue(alarm));
        QVERIFY(std::isnan(s.measures.value(0)));
        QCOMPARE(s.pointColors, QList<QColor>{kAlarm});
    }

    void timeTickLabels_data()
    {
        QTest::addColumn<QString>("from");
        QTest::addColumn<QString>("to");
        QTest::addColumn<double>("width");
        QTest::addColumn<QStringList>("labels");
        QTest::newRow("minutes") << u"2024-03-01T10:00:00Z"_s << u"2024-03-01T10:30:00Z"_s << 1000.0
                                 << QStringList{u"10:00"_s, u"10:05"_s, u"10:10"_s, u"10:15"_s, u"10:20"_s,
                                                u"10:25"_s, u"10:30"_s};
        QTest::newRow("minutes, off the step") << u"2024-03-01T10:03:00Z"_s << u"2024-03-01T10:29:00Z"_s << 1000.0
                                               << QStringList{u"10:05"_s, u"10:10"_s, u"10:15"_s, u"10:20"_s, u"10:25"_s};
        QTest::newRow("minutes over midnight")
            << u"2024-03-01T23:50:00Z"_s << u"2024-03-02T00:20:00Z"_s << 1000.0
            << QStringList{u"23:50"_s, u"23:55"_s, u"00:00"_s, u"00:05"_s, u"00:10"_s, u"00:15"_s, u"00:20"_s};
        QTest::newRow("hours with the day change")
            << u"2024-03-01T20:00:00Z"_s << u"2024-03-02T04:00:00Z"_s << 1000.0
            << QStringList{u"2024-03-01 20:00"_s, u"22:00"_s, u"2024-03-02 00:00"_s, u"02:00"_s, u"04:00"_s};
        QTest::newRow("days") << u"2024-02-27T00:00:00Z"_s << u"2024-03-02T12:00:00Z"_s << 1000.0
                              << QStringList{u"2024-02-27"_s, u"2024-02-28"_s, u"2024-02-29"_s, u"2024-03-01"_s,
                                             u"2024-03-02"_s};
        QTest::newRow("narrow: fewer, longer steps")
            << u"2024-03-01T00:00:00Z"_s << u"2024-03-02T00:00:00Z"_s << 300.0
            << QStringList{u"2024-03-01"_s, u"2024-03-02"_s};
        // A datum at the epoch beside today's data: still no more labels than fit.
        QTest::newRow("decades") << u"1970-01-01T00:00:00Z"_s << u"2026-12-16T00:00:00Z"_s << 1000.0
                                 << QStringList{u"1970-01-01"_s, u"1977-12-22"_s, u"1985-12-12"_s, u"1993-12-02"_s,
                                                u"2001-11-22"_s, u"2009-11-12"_s, u"2017-11-02"_s, u"2025-10-23"_s};
    }
    void timeTickLabels()
    {
        QFETCH(QString, from);
        QFETCH(QString, to);
        QFETCH(double, width);
        QFETCH(QStringList, labels);
        const trendchart::TimeTicks ticks = trendchart::timeTicks(at(qPrintable(from)), at(qPrintable(to)), width);
        QStringList got;
        for (const trendchart::TimeTick &t : ticks.ticks) got.append(t.label);
        QCOMPARE(got, labels);
        QVERIFY(ticks.ticks.size() <= trendchart::maxTimeLabels(width));
    }

    void measureAxisOnNiceNumbers()
    {
        const trendchart::MeasureAxis a = trendchart::measureAxis(0.3, 9.6, 6);
        QCOMPARE(a.step, 2.0);
        QCOMPARE(a.ticks, (QList<double>{0, 2, 4, 6, 8, 10}));
        QCOMPARE(trendchart::measureLabel(0.5, 0.25), u"0.50"_s);
        QCOMPARE(trendchart::measureLabel(-1e-17, 0.5), u"0.0"_s);
        // A flat series still gets a range around its value.
        const trendchart::MeasureAxis flat = trendchart::measureAxis(20, 20, 5);
        QVERIFY(flat.min < 20 && flat.max > 20);
    }

    void numberTexts_data()
    {
        QTest::addColumn<double>("value");
        QTest::addColumn<QString>("text");
        QTest::newRow("whole") << 21.0 << u"21.0"_s;
        QTest::newRow("fraction") << 21.5 << u"21.5"_s;
        QTest::newRow("shortest") << 0.1 + 0.2 << u"0.30000000000000004"_s;
        QTest::newRow("negative") << -3.0 << u"-3.0"_s;
        QTest::newRow("zero") << 0.0 << u"0.0"_s;
    }
    void numberTexts()
    {
        QFETCH(double, value);
        QFETCH(QString, text);
        QCOMPARE(trendchart::numberText(value), text);
    }

    // The nearest datum along the time axis, across line and strip series, within 30 px.
    void selectNearest_data()
    {
        QTest::addColumn<double>("x");
        QTest::addColumn<int>("series"); // -1: nothing within reach
        QTest::addColumn<int>("index");
        // 200 px over 200 s: 1 s a pixel. Line data at 0, 100, 200 s; the strip's at 150 s.
        QTest::newRow("on a datum") << 0.0 << 0 << 0;
        QTest::newRow("29 px away") << 29.0 << 0 << 0;
        QTest::newRow("31 px from any") << 31.0 << -1 << -1;
        QTest::newRow("nearer of two") << 75.0 << 0 << 1;
        QTest::newRow("strip datum nearer") << 140.0 << 1 << 0;
        QTest::newRow("last") << 200.0 << 0 << 2;
    }
    void selectNearest()
    {
        QFETCH(double, x);
        QFETCH(int, series);
        QFETCH(int, index);
        TrendChartState state;
        state.setSeries({lineSeries(u"A"_s, Qt::red, {1, 2, 3}, 0, 100'000),
                         enumSeries(u"B"_s, Qt::green, {150'000}, 160'000)},
                        false);
        state.select({0, 2}); // a selection the chart shows before the tap
        QCOMPARE(state.selected(), std::optional(TrendDatumRef{0, 2}));

        const bool picked = state.selectAt(x, 200);
        QCOMPARE(picked, series >= 0);
        const std::optional<TrendSelection> &hub = TrendSelectionHub::instance().current();
        if (series < 0) {
            QCOMPARE(state.selected(), std::nullopt);
            QCOMPARE(hub, std::nullopt);
            return;
        }
        QCOMPARE(state.selected(), std::optional(TrendDatumRef{series, index}));
        const TrendPoint &p = state.series()[series].data[index];
        QVERIFY(hub);
        QCOMPARE(hub->time, p.time);
        QCOMPARE(hub->value, p.value);
        QCOMPARE(hub->trend, state.series()[series].trend);
    }

    // However many data a window holds, a line has about two vertices a pixel
    // column, and no column loses its extremes.
    void linesAreDecimatedPerPixelColumn()
    {
        QList<double> values(10'000, 0.0);
        values[5'003] = 50; // a spike among a hundred data of one column
        values[7'000] = -50;
        const TrendSeries s = lineSeries(u"A"_s, Qt::red, values, 0, 1000);
        const QRectF plot(0, 0, 100, 100);
        const auto hasY = [](const QList<QPointF> &points, double y) {
            return std::any_of(points.begin(), points.end(), [y](QPointF p) { return std::abs(p.y() - y) < 1e-9; });
        };

        trendchart::Layer all;
        trendchart::addLine(s, {0, 9'999'000}, plot, -50, 50, Qt::red, all);
        QCOMPARE(all.strokes.size(), 1);
        QVERIFY(all.strokes[0].points.size() <= 2 * 101);
        QVERIFY(hasY(all.strokes[0].points, 0));   // the spike up
        QVERIFY(hasY(all.strokes[0].points, 100)); // and down
        QVERIFY(all.dots.isEmpty());               // far too dense for points

        // Zoomed to 20 s: the data in view and one beyond each edge, with their points.
        trendchart::Layer zoomed;
        trendchart::addLine(s, {100'000, 119'500}, plot, -50, 50, Qt::red, zoomed);
        QCOMPARE(zoomed.strokes.size(), 1);
        QCOMPARE(zoomed.strokes[0].points.size(), 22); // data 99 to 120
        QCOMPARE(zoomed.dots.size(), 1);
        QCOMPARE(zoomed.dots[0].centres.size(), 22);

        // A datum without a measure breaks the line.
        values[110] = NaN;
        trendchart::Layer broken;
        trendchart::addLine(lineSeries(u"A"_s, Qt::red, values, 0, 1000), {100'000, 119'500}, plot, -50, 50, Qt::red,
                            broken);
        QCOMPARE(broken.strokes.size(), 2);
        QCOMPARE(broken.strokes[0].points.size() + broken.strokes[1].points.size(), 21);
    }

    // A hidden series is neither drawn nor picked.
    void hiddenSeriesAreNotPicked()
    {
        TrendChartState state;
        state.setSeries({lineSeries(u"A"_s, Qt::red, {1, 2, 3}, 0, 100'000)}, false);
        state.toggleHidden(u"A"_s);
        QVERIFY(!state.selectAt(100, 200));
        state.toggleHidden(u"A"_s);
        QVERIFY(state.selectAt(100, 200));
    }

    // Steps 3-6 of the value box: where box, frame and text go.
    void valueBoxPlacement_data()
    {
        QTest::addColumn<QRectF>("symbol");
        QTest::addColumn<double>("chartWidth"); // -1: not measured
        QTest::addColumn<QRectF>("box");
        QTest::addColumn<QPointF>("text");
        // A text of 60 x 30 px over a symbol 11 px across.
        QTest::newRow("narrow chart follows the point")
            << QRectF(5, 100, 11, 11) << 150.0 << QRectF(-33, 43, 79, 49) << QPointF(-25, 51);
        QTest::newRow("unmeasured chart follows the point")
            << QRectF(5, 100, 11, 11) << -1.0 << QRectF(-33, 43, 79, 49) << QPointF(-25, 51);
        QTest::newRow("wide chart: 20 px inside on the left")
            << QRectF(5, 100, 11, 11) << 400.0 << QRectF(12, 43, 79, 49) << QPointF(20, 51);
        QTest::newRow("wide chart: 20 px inside on the right")
            << QRectF(390, 100, 11, 11) << 400.0 << QRectF(312, 43, 79, 49) << QPointF(320, 51);
        QTest::newRow("wide chart, room on both sides")
            << QRectF(200, 100, 11, 11) << 400.0 << QRectF(162, 43, 79, 49) << QPointF(170, 51);
        QTest::newRow("raised near the top")
            << QRectF(200, 10, 11, 11) << 400.0 << QRectF(162, 3, 79, 49) << QPointF(170, 11);
    }
    void valueBoxPlacement()
    {
        QFETCH(QRectF, symbol);
        QFETCH(double, chartWidth);
        QFETCH(QRectF, box);
        QFETCH(QPointF, text);
        const trendchart::ValueBoxGeometry g = trendchart::placeValueBox(
            symbol, QSizeF(60, 30), chartWidth < 0 ? std::nullopt : std::optional(chartWidth));
        QCOMPARE(g.box, box);
        QCOMPARE(g.frame, box.adjusted(-1.5, -1.5, 1.5, 1.5));
        QCOMPARE(g.radius, symbol.height() / 4);
        QCOMPARE(g.textOrigin, text);
    }

    void valueBoxTexts_data()
    {
        QTest::addColumn<int>("kind"); // 0 number, 1 enum with colour, 2 enum without, 3 alarm
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("body");
        QTest::addColumn<QColor>("titleColor");
        QTest::newRow("number") << 0 << u"Flow"_s << u"21.0\n2024-03-01 10:15:30"_s << QColor(Qt::blue);
        QTest::newRow("state with a colour") << 1 << u"Flow"_s << u"On\n2024-03-01 09:00:00"_s << QColor(0, 255, 0);
        QTest::newRow("state without one") << 2 << u"Flow"_s << u"Off\n2024-03-01 09:00:00"_s << QColor(Qt::blue);
        QTest::newRow("alarm") << 3 << u"Alarms"_s << u"Pump\n2024-03-01 10:00:00 \U0001F846 11:00:00"_s << kAlarm;
    }
    void valueBoxTexts()
    {
        QFETCH(int, kind);
        QFETCH(QString, title);
        QFETCH(QString, body);
        QFETCH(QColor, titleColor);
        TrendSelection s{at("2024-03-01T10:15:30Z"), 21.0, trend(u"Flow"_s, QColor(Qt::blue))};
        if (kind == 1) s.value = EnumItem{at("2024-03-01T09:00:00Z"), u"On"_s, u"#00FF00"_s};
        if (kind == 2) s.value = EnumItem{at("2024-03-01T09:00:00Z"), u"Off"_s, std::nullopt};
        if (kind == 3) {
            AlarmItem alarm;
            alarm.start = at("2024-03-01T10:00:00Z");
            alarm.end = at("2024-03-01T11:00:00Z");
            alarm.message = u"Pump"_s;
            s = {alarm.start, alarm, std::nullopt};
        }
        const trendchart::ValueBoxText t = trendchart::valueBoxText(s, kText, kAlarm);
        QCOMPARE(t.title, title);
        QCOMPARE(t.body, body);
        QCOMPARE(t.titleColor, titleColor);
    }

    void zoomPanAndReset()
    {
        TrendChartState state;
        QList<double> values(61, 1.0);
        state.setSeries({lineSeries(u"A"_s, Qt::red, values)}, false); // one hour, a point a minute
        QSignalSpy changed(&state, &TrendChartState::viewportChanged);
        QCOMPARE(state.viewport(), (TrendTimeWindow{0, 3'600'000}));
        QVERIFY(!state.zoomed());
        state.panBy(60'000); // nothing to pan unzoomed
        QCOMPARE(changed.count(), 0);

        state.zoomAt(1'800'000, 2); // about the middle
        QVERIFY(state.zoomed());
        QCOMPARE(state.viewport(), (TrendTimeWindow{900'000, 2'700'000}));
        state.zoomAt(900'000, 2); // the anchor keeps its place at the left edge
        QCOMPARE(state.viewport(), (TrendTimeWindow{900'000, 1'800'000}));

        state.panBy(100'000'000); // clamped at the end of the data
        QCOMPARE(state.viewport(), (TrendTimeWindow{2'700'000, 3'600'000}));
        state.panBy(-100'000'000); // and at its start
        QCOMPARE(state.viewport(), (TrendTimeWindow{0, 900'000}));

        state.zoomAt(0, 1000); // never narrower than a minute
        QCOMPARE(state.viewport(), (TrendTimeWindow{0, 60'000}));
        state.zoomAt(30'000, 1e-6); // never wider than the data: no zoom left
        QVERIFY(!state.zoomed());

        state.zoomAt(1'800'000, 4);
        QVERIFY(state.zoomed());
        state.resetZoom();
        QVERIFY(!state.zoomed());
        QCOMPARE(state.viewport(), (TrendTimeWindow{0, 3'600'000}));
        QVERIFY(changed.count() >= 8);
    }

    // New data keep the zoom, brought within their extent.
    void newSeriesKeepTheZoomWithinTheData()
    {
        TrendChartState state;
        state.setSeries({lineSeries(u"A"_s, Qt::red, QList<double>(61, 1.0))}, false);
        state.setViewport({3'000'000, 3'600'000});
        state.setSeries({lineSeries(u"A"_s, Qt::red, QList<double>(31, 1.0))}, false); // half an hour
        QVERIFY(state.zoomed());
        QCOMPARE(state.viewport(), (TrendTimeWindow{1'200'000, 1'800'000}));
    }

    // Every chart follows the app-wide selection; a zoomed one slides to show it.
    void chartsFollowTheSelection()
    {
        TrendChartState a, b, other;
        const QList<double> values(61, 1.0);
        a.setSeries({lineSeries(u"A"_s, Qt::red, values)}, false);
        b.setSeries({lineSeries(u"A"_s, Qt::red, values)}, false);
        other.setSeries({lineSeries(u"B"_s, Qt::red, values)}, false);
        b.setViewport({0, 600'000});

        a.select({0, 50});
        QCOMPARE(b.selected(), std::optional(TrendDatumRef{0, 50}));
        QCOMPARE(other.selected(), std::nullopt);
        QVERIFY(b.viewport().contains(50 * 60'000)); // slid to the selection
        QCOMPARE(b.viewport().span(), 600'000LL);

        // New data keep the selection while they hold its datum.
        a.setSeries({lineSeries(u"A"_s, Qt::blue, QList<double>(61, 2.0))}, false);
        QCOMPARE(a.selected(), std::optional(TrendDatumRef{0, 50}));
        a.setSeries({lineSeries(u"A"_s, Qt::blue, QList<double>(40, 2.0))}, false);
        QCOMPARE(a.selected(), std::nullopt);
        QVERIFY(TrendSelectionHub::instance().current());

        // A tap beside everything clears only a selection this chart shows.
        a.clearSelection();
        QVERIFY(TrendSelectionHub::instance().current());
        b.clearSelection();
        QCOMPARE(TrendSelectionHub::instance().current(), std::nullopt);
        QCOMPARE(b.selected(), std::nullopt);
    }

    void selectionIsLogged()
    {
        FakeHost host;
        Log::setChannel(host.uiChannel());
        TrendChartState state;
        state.setSeries({lineSeries(u"Flow"_s, Qt::red, {21, 22.5}, at("2024-03-01T10:00:00Z"))}, false);
        state.select({0, 1});
        QVERIFY(host.waitForLog(u"debug"_s, u"Selected 2024-03-01T10:01:00.000Z 22.5 @ Flow"_s));
        state.clearSelection();
        QVERIFY(host.waitForLog(u"debug"_s, u"Cleared selection"_s));
        Log::setChannel(nullptr);
    }

    // The chart in a window: its lines are drawn, a tap selects, the legend hides.
    void drawsAndSelectsInAWindow()
    {
        auto engine = view::makeEngine();
        auto window = view::makeWindow(*engine, R"(
import QtQuick
import Veltrano
Window {
    width: 640
    height: 420
    visible: true
    color: "white"
    TrendChart { objectName: "chart"; anchors.fill: parent }
}
)");
        QVERIFY(window);
        auto *chart = qobject_cast<TrendChart *>(view::findItem(window->contentItem(), u"chart"_s));
        QVERIFY(chart);
        TrendChartState state;
        state.setColors(Qt::black, kAlarm, Qt::white);
        QList<double> ramp;
        for (int i = 0; i < 60; ++i) ramp.append(i % 2 ? 10.0 : 30.0); // a zigzag across the plot
        const qint64 start = at("2024-03-01T10:00:00Z");
        state.setSeries({lineSeries(u"Red"_s, QColor(Qt::red), ramp, start),
                         enumSeries(u"State"_s, QColor(Qt::blue), {start, start + 1'800'000}, start + 59 * 60'000)},
                        false);
        chart->setState(&state);
        QVERIFY(waitUntil([&] { return state.size() == QSizeF(640, 420); }));

        // Half-way between two data the line must cross.
        const auto midpoint = [&](int i) {
            const QPointF a = *chart->positionOf({0, i}), b = *chart->positionOf({0, i + 1});
            return chart->mapToScene((a + b) / 2).toPoint();
        };
        const QPoint onLine = midpoint(20);
        QImage shot;
        QVERIFY(waitUntil([&] {
            shot = window->grabWindow();
            return redNear(shot, onLine);
        }));
        shot.save(view::shotPath(u"trend_chart_drawn.png"_s));
        // Half-way to the next segment is no red.
        QVERIFY(!redNear(shot, onLine + QPoint(5, 0)));
        // The strip's first marker in its series colour.
        const QPoint marker = chart->mapToScene(*chart->positionOf({1, 0}) + QPointF(3, 0)).toPoint();
        QCOMPARE(shot.pixelColor(marker), QColor(Qt::blue));

        // A tap next to a datum selects it and sets the app-wide selection.
        const QPointF datum = *chart->positionOf({0, 30});
        QTest::mouseClick(window.get(), Qt::LeftButton, {}, chart->mapToScene(datum + QPointF(3, 0)).toPoint());
        QCOMPARE(state.selected(), std::optional(TrendDatumRef{0, 30}));
        QVERIFY(TrendSelectionHub::instance().current());
        QCOMPARE(TrendSelectionHub::instance().current()->time, start + 30 * 60'000);
        QVERIFY(waitUntil([&] { return window->grabWindow() != shot; })); // highlight and value box
        window->grabWindow().save(view::shotPath(u"trend_chart_selected.png"_s));

        // New series with that datum keep it.
        state.setSeries({lineSeries(u"Red"_s, QColor(Qt::red), ramp, start)}, false);
        QCOMPARE(state.selected(), std::optional(TrendDatumRef{0, 30}));

        // The legend entry hides its series.
        const TrendChart::Layout layout = chart->layout();
        QCOMPARE(layout.legend.size(), 1);
        QTest::mouseClick(window.get(), Qt::LeftButton, {}, chart->mapToScene(layout.legend[0].rect.center()).toPoint());
        QVERIFY(state.isHidden(u"Red"_s));
        QVERIFY(waitUntil([&] { return !redNear(window->grabWindow(), onLine); }));
    }

    // The wheel zooms about the pointer; a sideways drag then pans; a vertical one is the page's.
    void wheelZoomsAndDragPans()
    {
        auto engine = view::makeEngine();
        auto window = view::makeWindow(*engine, R"(
import QtQuick
import Veltrano
Window {
    width: 640
    height: 420
    visible: true
    TrendChart { objectName: "chart"; anchors.fill: parent }
}
)");
        QVERIFY(window);
        auto *chart = qobject_cast<TrendChart *>(view::findItem(window->contentItem(), u"chart"_s));
        QVERIFY(chart);
        TrendChartState state;
        QList<double> wave;
        for (int i = 0; i <= 120; ++i) wave.append(20 + 5 * std::sin(i / 10.0));
        state.setSeries({lineSeries(u"A"_s, Qt::red, wave)}, false); // two hours
        chart->setState(&state);
        const QRectF plot = chart->layout().plot;
        const QPointF middle = chart->mapToScene(plot.center());

        // Zooming out of an unzoomed chart is left to the page.
        QWheelEvent out(middle, window->mapToGlobal(middle), {}, QPoint(0, -120), Qt::NoButton, Qt::NoModifier,
                        Qt::NoScrollPhase, false);
        QGuiApplication::sendEvent(window.get(), &out);
        QVERIFY(!state.zoomed());

        QWheelEvent in(middle, window->mapToGlobal(middle), {}, QPoint(0, 240), Qt::NoButton, Qt::NoModifier,
                       Qt::NoScrollPhase, false);
        QGuiApplication::sendEvent(window.get(), &in);
        QVERIFY(state.zoomed());
        const TrendTimeWindow zoomed = state.viewport();
        QVERIFY(zoomed.span() < 7'200'000);
        QVERIFY(zoomed.contains(3'600'000)); // about the pointer

        // Dragging the chart to the right shows earlier times.
        const QPoint from = middle.toPoint();
        QTest::mousePress(window.get(), Qt::LeftButton, {}, from);
        for (int dx = 10; dx <= 100; dx += 10) QTest::mouseMove(window.get(), from + QPoint(dx, 0));
        QTest::mouseRelease(window.get(), Qt::LeftButton, {}, from + QPoint(100, 0));
        QVERIFY(state.viewport().start < zoomed.start);
        QCOMPARE(state.viewport().span(), zoomed.span());
        QCOMPARE(state.selected(), std::nullopt);

        // A vertical drag neither pans nor selects.
        const TrendTimeWindow before = state.viewport();
        QTest::mousePress(window.get(), Qt::LeftButton, {}, from);
        for (int dy = 10; dy <= 100; dy += 10) QTest::mouseMove(window.get(), from + QPoint(2, dy));
        QTest::mouseRelease(window.get(), Qt::LeftButton, {}, from + QPoint(2, 100));
        QCOMPARE(state.viewport(), before);
        QCOMPARE(TrendSelectionHub::instance().current(), std::nullopt);

        window->grabWindow().save(view::shotPath(u"trend_chart_zoomed.png"_s));
        // The reset control appears while zoomed and ends the zoom.
        QTest::mouseClick(window.get(), Qt::LeftButton, {}, chart->mapToScene(chart->layout().reset.center()).toPoint());
        QVERIFY(!state.zoomed());
    }

    // New data drawn after the page scrolled stand where the chart stands
    // now, on every scene graph (the software one placed added nodes at the
    // window's origin).
    void newDataAfterAScrollDrawInPlace()
    {
        auto engine = view::makeEngine();
        auto window = view::makeWindow(*engine, R"(
import QtQuick
import Veltrano
Window {
    width: 420
    height: 600
    visible: true
    color: "white"
    Flickable {
        objectName: "page"
        anchors.fill: parent
        contentHeight: 2000
        TrendChart { objectName: "chart"; y: 300; width: 420; height: 250 }
    }
}
)");
        QVERIFY(window);
        auto *page = view::findItem(window->contentItem(), u"page"_s);
        auto *chart = qobject_cast<TrendChart *>(view::findItem(window->contentItem(), u"chart"_s));
        QVERIFY(page && chart);
        TrendChartState state;
        state.setColors(Qt::black, kAlarm, Qt::white);
        const qint64 start = at("2024-03-01T10:00:00Z");
        state.setSeries({lineSeries(u"Blue"_s, QColor(Qt::blue), QList<double>(60, 20.0), start)}, false);
        chart->setState(&state);
        QVERIFY(waitUntil([&] { return state.size() == QSizeF(420, 250); }));
        QVERIFY(waitUntil([&] { return !window->grabWindow().isNull(); }));

        page->setProperty("contentY", 200);
        QVERIFY(waitUntil([&] { return qFuzzyCompare(chart->mapToScene(QPointF()).y(), 100.0); }));
        window->grabWindow();
        QList<double> zigzag;
        for (int i = 0; i < 60; ++i) zigzag.append(i % 2 ? 10.0 : 30.0);
        state.setSeries({lineSeries(u"Red"_s, QColor(Qt::red), zigzag, start)}, false);

        const QPointF a = *chart->positionOf({0, 20}), b = *chart->positionOf({0, 21});
        const QPoint inPlace = chart->mapToScene((a + b) / 2).toPoint();
        QImage shot;
        QVERIFY(waitUntil([&] {
            shot = window->grabWindow();
            return redNear(shot, inPlace);
        }));
        // Nothing at the window's origin plus the chart's own coordinates.
        QVERIFY(!redNear(shot, ((a + b) / 2).toPoint()));
    }

    // On a phone: a vertical finger scrolls the page past the chart, a
    // sideways one picks data as it goes, two fingers zoom.
    void touchLeavesVerticalScrollToThePage()
    {
        auto engine = view::makeEngine();
        auto window = view::makeWindow(*engine, R"(
import QtQuick
import Veltrano
Window {
    width: 420
    height: 600
    visible: true
    Flickable {
        objectName: "page"
        anchors.fill: parent
        contentHeight: 2000
        TrendChart { objectName: "chart"; y: 100; width: 420; height: 350 }
    }
}
)");
        QVERIFY(window);
        auto *page = view::findItem(window->contentItem(), u"page"_s);
        auto *chart = qobject_cast<TrendChart *>(view::findItem(window->contentItem(), u"chart"_s));
        QVERIFY(page && chart);
        TrendChartState state;
        state.setSeries({lineSeries(u"A"_s, Qt::red, QList<double>(61, 1.0))}, false);
        chart->setState(&state);
        QPointingDevice *touch = QTest::createTouchDevice();
        const QRectF plot = chart->layout().plot;
        const QPoint middle = chart->mapToScene(plot.center()).toPoint();

        QTest::touchEvent(window.get(), touch).press(0, middle);
        // Moves a frame apart, as a finger's: the page reads its drag from their times.
        for (int dy = 20; dy <= 200; dy += 20) {
            QTest::qWait(16);
            QTest::touchEvent(window.get(), touch).move(0, middle - QPoint(0, dy));
        }
        QTest::touchEvent(window.get(), touch).release(0, middle - QPoint(0, 200));
        QVERIFY(page->property("contentY").toDouble() > 50);
        QCOMPARE(TrendSelectionHub::instance().current(), std::nullopt);
        page->setProperty("contentY", 0);
        QTRY_VERIFY(!page->property("moving").toBool());

        // Sideways: the datum under the finger where it stops.
        const QPointF last = *chart->positionOf({0, 45});
        const QPoint from = chart->mapToScene(QPointF(plot.left() + 20, plot.center().y())).toPoint();
        const QPoint to = chart->mapToScene(QPointF(last.x(), plot.center().y())).toPoint();
        QTest::touchEvent(window.get(), touch).press(0, from);
        for (int i = 1; i <= 10; ++i) QTest::touchEvent(window.get(), touch).move(0, from + (to - from) * i / 10);
        // The window hands moves on once a frame, the last one included.
        QTRY_COMPARE(state.selected(), std::optional(TrendDatumRef{0, 45}));
        QTest::touchEvent(window.get(), touch).release(0, to);
        QCOMPARE(page->property("contentY").toDouble(), 0.0);

        // Two fingers moving apart zoom in.
        const QPoint c = middle;
        QTest::touchEvent(window.get(), touch).press(0, c - QPoint(40, 0)).press(1, c + QPoint(40, 0));
        for (int d = 50; d <= 120; d += 10)
            QTest::touchEvent(window.get(), touch).move(0, c - QPoint(d, 0)).move(1, c + QPoint(d, 0));
        QTest::touchEvent(window.get(), touch).release(0, c - QPoint(120, 0)).release(1, c + QPoint(120, 0));
        QTRY_VERIFY(state.zoomed());
        QTRY_VERIFY(state.viewport().span() < 3'600'000 / 2);
    }
};

QTEST_MAIN(TestTrendChart)
#include "test_trend_chart.moc"
