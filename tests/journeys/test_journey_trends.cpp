// The dark house's energy history on its Energy tab: the chart filled in from
// the demo host's stored history, a point picked and its value read, the
// interval and a date range chosen, zoomed and panned (desktop), the alarms of
// the interval listed, the chart full screen and back, and on a desktop the
// data exported to a spreadsheet that lands in the user's documents folder.
#include "journey.h"

#include "widgets/trends/trend_chart_state.h"
#include "widgets/trends/trends_widget.h"

#include <QDir>
#include <QQmlExtensionPlugin>
#include <QtTest>

Q_IMPORT_QML_PLUGIN(VeltranoPlugin)

using namespace Qt::StringLiterals;
using journey::App;

namespace {

// The trend tile on screen, its state and its chart.
struct Tile {
    QQuickItem *item = nullptr;
    QQuickItem *chart = nullptr;
    TrendsWidgetState *state = nullptr;

    explicit Tile(const App &app)
    {
        item = app.find(u"trendsWidget"_s);
        chart = app.find(u"trendChart"_s);
        if (item) state = item->property("trendsState").value<TrendsWidgetState *>();
    }
    [[nodiscard]] TrendChartState *chartState() const { return state ? state->chartState() : nullptr; }
    // Loaded: the chart has its series and the tile is not waiting for the host.
    [[nodiscard]] bool ok() const
    {
        return chart && chartState() && !chartState()->empty() && !state->loading();
    }
    // A point inside the plot, `fx` of the way across and half way down.
    [[nodiscard]] QPointF at(double fx) const
    {
        return chart->mapToScene(QPointF(chart->width() * fx, chart->height() * 0.35));
    }
};

} // namespace

class TestJourneyTrends : public QObject {
    Q_OBJECT

    // The tile is not waiting for the host and nothing moves: its button
    // column changes while it loads, and a tap then would meet a button going away.
    static bool idle(App &app, const Tile &tile)
    {
        return waitUntil([&] { return !tile.state->loading(); }, journey::kWaitMs) && app.settle();
    }

    static bool openTile(App &app)
    {
        return app.tap(u"tab_energy"_s) && app.scrollTo(u"trendChart"_s) &&
               waitUntil([&] { return Tile(app).ok(); }, journey::kWaitMs) && app.settle();
    }

private Q_SLOTS:
    void energyHistory_data() { journey::addSizes(); }
    void energyHistory()
    {
        QFETCH(QString, size);
        App app(u"trends"_s, size);
        JOURNEY_STEP(app, openDemo(u"Demo Dark"_s));
        JOURNEY_STEP(app, closeAlarmDialog());
        QVERIFY2(openTile(app), app.why());
        Tile tile(app);
        QCOMPARE(tile.state->interval(), u"LAST_24_HOURS"_s);
        // The trends marked shown: two lines and the heat pump's modes, and the alarms.
        QStringList ids;
        for (const TrendSeries &series : tile.chartState()->series()) ids.append(series.id);
        QCOMPARE(ids, QStringList({u"Solar power"_s, u"Battery charge"_s, u"Heat pump mode"_s, u"Alarms"_s}));
        app.shot(u"chart"_s);

        // A tap in the plot picks the nearest datum, which every trend chart now shows.
        app.tapAt(tile.at(0.5));
        QTRY_VERIFY_WITH_TIMEOUT(TrendSelectionHub::instance().current().has_value(), journey::kWaitMs);
        QVERIFY(tile.chartState()->selected().has_value());
        JOURNEY_STEP(app, settle());
        app.shot(u"selected"_s);

        // One more trend: the house's consumption joins the chart.
        QVERIFY2(idle(app, tile), app.why());
        JOURNEY_STEP(app, tap(u"trendButton_trends"_s));
        JOURNEY_STEP(app, waitFor(u"Select trends"_s));
        JOURNEY_STEP(app, settle());
        JOURNEY_STEP(app, tap(u"trendRow_house.power"_s));
        app.shot(u"trends_dialog"_s);
        JOURNEY_STEP(app, tap(u"trendSelectOk"_s));
        JOURNEY_STEP(app, waitNoPopup());
        const auto shows = [&](const QString &id) {
            for (const TrendSeries &series : tile.chartState()->series())
                if (series.id == id) return true;
            return false;
        };
        QTRY_VERIFY_WITH_TIMEOUT(shows(u"House consumption"_s), journey::kWaitMs);

        // Another interval: the choice is stored and the chart reloads.
        QVERIFY2(idle(app, tile), app.why());
        JOURNEY_STEP(app, tap(u"trendButton_interval"_s));
        JOURNEY_STEP(app, waitFor(u"Choose time interval"_s));
        JOURNEY_STEP(app, settle());
        app.shot(u"interval_dialog"_s);
        JOURNEY_STEP(app, tap(u"Last week"_s));
        JOURNEY_STEP(app, waitNoPopup());
        QTRY_COMPARE_WITH_TIMEOUT(tile.state->interval(), u"LAST_WEEK"_s, journey::kWaitMs);
        QTRY_VERIFY_WITH_TIMEOUT(tile.ok(), journey::kWaitMs);
        // The dialog also leaves by back, changing nothing.
        QVERIFY2(idle(app, tile), app.why());
        JOURNEY_STEP(app, tap(u"trendButton_interval"_s));
        JOURNEY_STEP(app, waitFor(u"Choose time interval"_s));
        JOURNEY_STEP(app, settle());
        app.back();
        JOURNEY_STEP(app, waitNoPopup());
        QCOMPARE(tile.state->interval(), u"LAST_WEEK"_s);

        // A date range: two days of the picker's month, then OK.
        QVERIFY2(idle(app, tile), app.why());
        JOURNEY_STEP(app, tap(u"trendButton_interval"_s));
        JOURNEY_STEP(app, waitFor(u"Date range"_s));
        JOURNEY_STEP(app, tap(u"Date range"_s));
        JOURNEY_STEP(app, waitFor(u"okButton"_s));
        JOURNEY_STEP(app, settle());
        JOURNEY_STEP(app, tap(u"day1"_s));
        JOURNEY_STEP(app, tap(u"day3"_s));
        app.shot(u"date_range"_s);
        JOURNEY_STEP(app, tap(u"okButton"_s));
        JOURNEY_STEP(app, waitNoPopup());
        QTRY_VERIFY_WITH_TIMEOUT(tile.state->interval().startsWith(u'['), journey::kWaitMs);
        QTRY_VERIFY_WITH_TIMEOUT(!tile.state->loading(), journey::kWaitMs);
        // And back to a named interval with data to zoom into.
        QVERIFY2(idle(app, tile), app.why());
        JOURNEY_STEP(app, tap(u"trendButton_interval"_s));
        JOURNEY_STEP(app, waitFor(u"Last 24 hours"_s));
        JOURNEY_STEP(app, tap(u"Last 24 hours"_s));
        JOURNEY_STEP(app, waitNoPopup());
        QTRY_VERIFY_WITH_TIMEOUT(tile.state->interval() == u"LAST_24_HOURS"_s && tile.ok(), journey::kWaitMs);
        JOURNEY_STEP(app, settle());

        if (!app.phone()) {
            // The wheel zooms about the pointer; a sideways drag then pans the window.
            const TrendTimeWindow whole = tile.chartState()->viewport();
            for (int i = 0; i < 3; ++i) app.wheel(tile.at(0.5), 120);
            QTRY_VERIFY_WITH_TIMEOUT(tile.chartState()->zoomed(), journey::kWaitMs);
            const TrendTimeWindow zoomed = tile.chartState()->viewport();
            QVERIFY(zoomed.end - zoomed.start < whole.end - whole.start);
            app.drag({tile.at(0.6), tile.at(0.5), tile.at(0.4), tile.at(0.3)});
            QTRY_VERIFY_WITH_TIMEOUT(tile.chartState()->viewport().start > zoomed.start, journey::kWaitMs);
            JOURNEY_STEP(app, settle());
            app.shot(u"zoomed"_s);
            tile.chartState()->resetZoom();
            QVERIFY(!tile.chartState()->zoomed());
        }

        // The alarms of the interval, closed by the button.
        QVERIFY2(idle(app, tile), app.why());
        JOURNEY_STEP(app, tap(u"trendButton_alarms"_s));
        JOURNEY_STEP(app, waitFor(u"trendAlarmsClose"_s));
        JOURNEY_STEP(app, settle());
        app.shot(u"alarms"_s);
        JOURNEY_STEP(app, tap(u"trendAlarmsClose"_s));
        JOURNEY_STEP(app, waitNoPopup());

        // Full screen shows the same chart; back returns to the tile with it.
        TrendChartState *chartState = tile.chartState();
        QVERIFY2(idle(app, tile), app.why());
        JOURNEY_STEP(app, tap(u"trendButton_fullScreen"_s));
        JOURNEY_STEP(app, waitFor(u"trendsFullScreenPage"_s));
        JOURNEY_STEP(app, settle());
        QVERIFY(tile.state->fullScreen());
        app.shot(u"full_screen"_s);
        app.back();
        JOURNEY_STEP(app, waitGone(u"trendsFullScreenPage"_s));
        QTRY_VERIFY_WITH_TIMEOUT(!tile.state->fullScreen(), journey::kWaitMs);
        JOURNEY_STEP(app, settle());
        QCOMPARE(Tile(app).chartState(), chartState);
        QVERIFY(Tile(app).ok());

        if (!app.phone()) {
            // Export: the trends, the dates, the format; the file lands in the documents folder.
            QVERIFY2(idle(app, tile), app.why());
            JOURNEY_STEP(app, tap(u"trendButton_export"_s));
            JOURNEY_STEP(app, waitFor(u"Select trends to export"_s));
            JOURNEY_STEP(app, tap(u"trendSelectOk"_s));
            JOURNEY_STEP(app, waitFor(u"okButton"_s));
            JOURNEY_STEP(app, settle());
            JOURNEY_STEP(app, tap(u"okButton"_s));
            JOURNEY_STEP(app, waitFor(u"Export format"_s));
            JOURNEY_STEP(app, settle());
            app.shot(u"export_format"_s);
            // The two-line captions show whole.
            for (const QString &name : {u"exportOds"_s, u"exportCsv"_s}) {
                QQuickItem *button = app.find(name);
                QVERIFY(button);
                auto *caption = button->findChild<QQuickItem *>(u"dialogButtonText"_s);
                QVERIFY(caption);
                QVERIFY2(!caption->property("truncated").toBool(), qPrintable(name));
                QCOMPARE(caption->property("lineCount").toInt(), 2);
            }
            JOURNEY_STEP(app, tap(u"exportOds"_s));
            JOURNEY_STEP(app, waitNoPopup());
            const QDir documents(app.documentsDir());
            QTRY_VERIFY_WITH_TIMEOUT(!documents.entryList({u"*.ods"_s}, QDir::Files).isEmpty(), journey::kWaitMs);
            QTRY_VERIFY_WITH_TIMEOUT(!tile.state->exporting(), journey::kWaitMs);
        }
    }
};

QTEST_MAIN(TestJourneyTrends)
#include "test_journey_trends.moc"
