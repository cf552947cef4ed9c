// The dark house's energy history on its Energy tab: the chart filled in from
// the demo host's stored history, a point picked and its value read, the
// interval and a date range chosen, zoomed, panned and reset by the drawn
// magnifier (desktop), the alarms of the interval listed, the chart full screen
// and back, and on a desktop the data exported to a spreadsheet and to a
// tab-separated file that land in the user's documents folder. The light
// house's room temperatures on its Heating tab: shown, a point picked, and the
// tile with its selection still there after it was scrolled out of view.
#include "journey.h"

#include "ui/toast.h"
#include "widgets/trends/trend_chart.h"
#include "widgets/trends/trend_chart_state.h"
#include "widgets/trends/trends_widget.h"

#include <QDir>
#include <QFile>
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

    // From the export button to the format dialog, with the trends shown and their whole span.
    static bool startExport(App &app)
    {
        return app.tap(u"trendButton_export"_s) && app.waitFor(u"Select trends to export"_s) &&
               app.tap(u"trendSelectOk"_s) && app.waitFor(u"okButton"_s) && app.settle() && app.tap(u"okButton"_s) &&
               app.waitFor(u"Export format"_s) && app.settle();
    }

    static bool openTile(App &app, const QString &tab = u"tab_energy"_s)
    {
        return app.tap(tab) && app.scrollTo(u"trendChart"_s) &&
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
        JOURNEY_STEP(app, tap(u"trendButton_interval"_s));
        JOURNEY_STEP(app, waitFor(u"Choose time interval"_s));
        JOURNEY_STEP(app, settle());
        app.shot(u"interval_dialog"_s);
        JOURNEY_STEP(app, tap(u"Last week"_s));
        JOURNEY_STEP(app, waitNoPopup());
        QTRY_COMPARE_WITH_TIMEOUT(tile.state->interval(), u"LAST_WEEK"_s, journey::kWaitMs);
        QTRY_VERIFY_WITH_TIMEOUT(tile.ok(), journey::kWaitMs);
        // The dialog also leaves by back, changing nothing.
        JOURNEY_STEP(app, tap(u"trendButton_interval"_s));
        JOURNEY_STEP(app, waitFor(u"Choose time interval"_s));
        JOURNEY_STEP(app, settle());
        app.back();
        JOURNEY_STEP(app, waitNoPopup());
        QCOMPARE(tile.state->interval(), u"LAST_WEEK"_s);

        // A date range: two days of the picker's month, then OK.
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
            // The magnifier drawn in the plot's corner while zoomed shows the whole interval again.
            auto *chart = qobject_cast<TrendChart *>(tile.chart);
            QVERIFY(chart);
            app.tapAt(chart->mapToScene(chart->layout().reset.center()));
            QTRY_VERIFY_WITH_TIMEOUT(!tile.chartState()->zoomed(), journey::kWaitMs);
            JOURNEY_STEP(app, settle());
            app.shot(u"zoom_reset"_s);
        }

        // The alarms of the interval, closed by the button.
        JOURNEY_STEP(app, tap(u"trendButton_alarms"_s));
        JOURNEY_STEP(app, waitFor(u"trendAlarmsClose"_s));
        JOURNEY_STEP(app, settle());
        app.shot(u"alarms"_s);
        JOURNEY_STEP(app, tap(u"trendAlarmsClose"_s));
        JOURNEY_STEP(app, waitNoPopup());

        // Full screen shows the same chart; back returns to the tile with it.
        TrendChartState *chartState = tile.chartState();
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
            const QDir documents(app.documentsDir());
            QVERIFY2(startExport(app), app.why());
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
            QTRY_VERIFY_WITH_TIMEOUT(!documents.entryList({u"*.ods"_s}, QDir::Files).isEmpty(), journey::kWaitMs);
            QTRY_VERIFY_WITH_TIMEOUT(!tile.state->exporting(), journey::kWaitMs);

            // The full export: every sample as a tab-separated row, and a toast that says where it is.
            QVERIFY2(startExport(app), app.why());
            JOURNEY_STEP(app, tap(u"FULL\n(CSV)"_s));
            JOURNEY_STEP(app, waitNoPopup());
            QStringList csv;
            QTRY_VERIFY_WITH_TIMEOUT(!(csv = documents.entryList({u"*.csv"_s}, QDir::Files)).isEmpty(), journey::kWaitMs);
            QTRY_VERIFY_WITH_TIMEOUT(!tile.state->exporting(), journey::kWaitMs);
            QCOMPARE(csv.size(), 1);
            const QString path = documents.filePath(csv.first());
            QTRY_VERIFY_WITH_TIMEOUT(Toast::instance()->text().startsWith(u"Trends exported to "_s), journey::kWaitMs);
            QVERIFY2(Toast::instance()->text().endsWith(QDir::toNativeSeparators(path)), qPrintable(Toast::instance()->text()));
            JOURNEY_STEP(app, settle());
            app.shot(u"exported_csv"_s);
            QFile file(path);
            QVERIFY(file.open(QIODevice::ReadOnly));
            const QStringList lines = QString::fromUtf8(file.readAll()).split(u'\n', Qt::SkipEmptyParts);
            QVERIFY2(lines.size() > 10, qPrintable(QString::number(lines.size())));
            QCOMPARE(lines.first(), u"Time\tKind\tTrend\tAddress\tValue\tText"_s);
            QStringList trends;
            for (const QString &line : lines.mid(1)) {
                const QStringList cells = line.split(u'\t');
                QCOMPARE(cells.size(), 6);
                if (!trends.contains(cells.at(2)) && !cells.at(2).isEmpty()) trends.append(cells.at(2));
            }
            // Every trend the chart showed, the consumption added above among them.
            for (const QString &label : {u"Solar power"_s, u"Battery charge"_s, u"Heat pump mode"_s, u"House consumption"_s})
                QVERIFY2(trends.contains(label), qPrintable(trends.join(u", "_s)));
        }
        JOURNEY_NO_WARNINGS(app);
    }

    // The light house's room temperatures: two lines and the circulation
    // pump's states; a point picked; scrolled away and back, the tile is the
    // same one with the same selection.
    void roomTemperatures_data() { journey::addSizes(); }
    void roomTemperatures()
    {
        QFETCH(QString, size);
        App app(u"trends_light"_s, size);
        JOURNEY_STEP(app, openDemo(u"Demo Light"_s));
        QVERIFY2(openTile(app, u"tab_climate"_s), app.why());
        Tile tile(app);
        QStringList ids;
        for (const TrendSeries &series : tile.chartState()->series()) ids.append(series.id);
        QCOMPARE(ids, QStringList({u"Living room"_s, u"Bedroom"_s, u"Circulation pump"_s}));
        app.shot(u"chart"_s);

        app.tapAt(tile.at(0.7));
        QTRY_VERIFY_WITH_TIMEOUT(tile.chartState()->selected().has_value(), journey::kWaitMs);
        const auto picked = TrendSelectionHub::instance().current();
        QVERIFY(picked.has_value());
        JOURNEY_STEP(app, settle());
        app.shot(u"selected"_s);

        if (app.phone()) {
            // Up to the page's top, where the tile is out of view, and down again.
            const QPointF mid(app.window()->width() / 2.0, app.window()->height() / 2.0);
            const QPointF reach(0, app.window()->height() / 3.0);
            for (int i = 0; i < 20 && tile.chart->mapToScene(QPointF()).y() < app.window()->height(); ++i) {
                app.swipe(mid - reach, mid + reach);
                JOURNEY_STEP(app, settle());
            }
            QVERIFY(tile.chart->mapToScene(QPointF()).y() >= app.window()->height());
            const TrendDatumRef before = *tile.chartState()->selected();
            app.shot(u"scrolled_away"_s);
            JOURNEY_STEP(app, scrollTo(u"trendChart"_s));
            JOURNEY_STEP(app, settle());
            const Tile again(app);
            QCOMPARE(again.state, tile.state);
            QVERIFY(again.chartState()->selected().has_value());
            QCOMPARE(again.chartState()->selected()->series, before.series);
            app.shot(u"scrolled_back"_s);
        }
        JOURNEY_NO_WARNINGS(app);
    }
};

QTEST_MAIN(TestJourneyTrends)
#include "test_journey_trends.moc"
