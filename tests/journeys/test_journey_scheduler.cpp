// The dark house's heating program on its Schedule tab: switching points
// dragged by whole hours, quarter hours and single minutes, a point added and
// one removed through the mode dialog, the changed days marked until "Save",
// a change dropped by refresh, and the saved program still there after the
// app is started again. Then the other program, chosen in the toolbar.
#include "journey.h"

#include "widgets/scheduler/scheduler_widget.h"

#include <QQmlExtensionPlugin>
#include <QtTest>

Q_IMPORT_QML_PLUGIN(VeltranoPlugin)

using namespace Qt::StringLiterals;
using journey::App;

namespace {

constexpr int kMonday = 0;
constexpr int kTuesday = 1;
constexpr int kWednesday = 2;
constexpr int kThursday = 3;
constexpr int kFriday = 4;

// The week canvas on screen, and where its hours and columns lie.
struct Week {
    QQuickItem *canvas = nullptr;
    SchedulerWidgetState *state = nullptr;

    explicit Week(const App &app)
    {
        canvas = app.find(u"schedulerCanvas"_s);
        if (canvas) state = canvas->property("state").value<SchedulerWidgetState *>();
    }
    [[nodiscard]] bool ok() const { return canvas && state && state->known(); }
    [[nodiscard]] double cw() const { return canvas->width() / 7; }
    [[nodiscard]] double rh() const { return canvas->height() / 26; }
    // The window point of column `day` at `rows` row heights from the top (the hour h line is at h + 1).
    [[nodiscard]] QPointF at(double day, double rows) const { return canvas->mapToScene(QPointF(day * cw(), rows * rh())); }
    [[nodiscard]] QPointF handle(int day, double hour) const { return at(day + 0.5, hour + 1); }
    [[nodiscard]] QStringList times(int day) const { return state->timesOfDay(day); }
};

int minutesOf(const QString &time)
{
    const QStringList parts = time.split(u':');
    return parts.size() == 2 ? parts[0].toInt() * 60 + parts[1].toInt() : -1;
}

} // namespace

class TestJourneyScheduler : public QObject {
    Q_OBJECT

    static bool openSchedule(App &app)
    {
        return app.tap(u"tab_heating.program"_s) && app.waitFor(u"schedulerCanvas"_s) &&
               waitUntil([&] { return Week(app).ok(); }, journey::kWaitMs) && app.settle();
    }

private Q_SLOTS:
    void editAndSave_data() { journey::addSizes(); }
    void editAndSave()
    {
        QFETCH(QString, size);
        App app(u"scheduler"_s, size);
        JOURNEY_STEP(app, openDemo(u"Demo Dark"_s));
        JOURNEY_STEP(app, closeAlarmDialog());
        QVERIFY2(openSchedule(app), app.why());
        Week week(app);
        QVERIFY(week.ok());
        QCOMPARE(week.times(kMonday), QStringList({u"6:00"_s, u"22:00"_s}));
        app.shot(u"week"_s);

        // Straight down: whole hours, the finger's height (8.4 rows) giving 7:00.
        app.drag({week.handle(kMonday, 6), week.at(kMonday + 0.5, 7.4), week.at(kMonday + 0.5, 8.4)});
        QTRY_COMPARE_WITH_TIMEOUT(week.times(kMonday), QStringList({u"7:00"_s, u"22:00"_s}), journey::kWaitMs);
        QVERIFY(week.state->dayDirty(kMonday));
        // Down, then more than one column aside: quarter hours.
        // (Each drag first goes a row down: a finger must move that far before it drags.)
        app.drag({week.handle(kTuesday, 6), week.at(kTuesday + 0.5, 8), week.at(kTuesday + 1.9, 8),
                  week.at(kTuesday + 1.9, 8.27)});
        QTRY_COMPARE_WITH_TIMEOUT(week.times(kTuesday), QStringList({u"7:15"_s, u"22:00"_s}), journey::kWaitMs);
        // More than two columns aside: single minutes, twelve times slower (4.8 rows are 24 minutes).
        app.drag({week.handle(kWednesday, 6), week.at(kWednesday + 0.5, 8), week.at(kWednesday + 2.8, 8),
                  week.at(kWednesday + 2.8, 12.8)});
        QTRY_VERIFY_WITH_TIMEOUT(!week.state->pendingCalls() && week.times(kWednesday).size() == 2, journey::kWaitMs);
        const int fine = minutesOf(week.times(kWednesday).value(0));
        QVERIFY2(std::abs(fine - (7 * 60 + 24)) <= 3, qPrintable(week.times(kWednesday).join(u", "_s)));
        JOURNEY_STEP(app, settle());
        app.shot(u"dragged"_s);
        QVERIFY(week.state->dayDirty(kTuesday) && week.state->dayDirty(kWednesday));
        QVERIFY(!week.state->dayDirty(kThursday));

        // A new point on Thursday evening: OK without a mode keeps the dialog; back closes it.
        app.longPress(week.at(kThursday + 0.5, 19.5));
        JOURNEY_STEP(app, waitFor(u"Select mode for 19:00"_s));
        JOURNEY_STEP(app, settle());
        JOURNEY_STEP(app, tap(u"OK"_s));
        JOURNEY_STEP(app, settle());
        QVERIFY(app.shows(u"Select mode for 19:00"_s));
        app.back();
        JOURNEY_STEP(app, waitNoPopup());
        QCOMPARE(week.times(kThursday), QStringList({u"6:00"_s, u"22:00"_s}));
        // Again, with a mode.
        app.longPress(week.at(kThursday + 0.5, 19.5));
        JOURNEY_STEP(app, waitFor(u"Select mode for 19:00"_s));
        JOURNEY_STEP(app, settle());
        app.shot(u"mode_dialog"_s);
        JOURNEY_STEP(app, tap(u"Eco"_s));
        JOURNEY_STEP(app, tap(u"OK"_s));
        JOURNEY_STEP(app, waitNoPopup());
        QTRY_COMPARE_WITH_TIMEOUT(week.times(kThursday), QStringList({u"6:00"_s, u"19:00"_s, u"22:00"_s}),
                                  journey::kWaitMs);
        JOURNEY_STEP(app, settle());
        app.shot(u"added"_s);
        // And removed again; Cancel first changes nothing.
        app.longPress(week.handle(kThursday, 19));
        JOURNEY_STEP(app, waitFor(u"Remove this point"_s));
        JOURNEY_STEP(app, tap(u"Cancel"_s));
        JOURNEY_STEP(app, waitNoPopup());
        QCOMPARE(week.times(kThursday).size(), 3);
        app.longPress(week.handle(kThursday, 19));
        JOURNEY_STEP(app, waitFor(u"Remove this point"_s));
        JOURNEY_STEP(app, tap(u"Remove this point"_s));
        JOURNEY_STEP(app, tap(u"OK"_s));
        JOURNEY_STEP(app, waitNoPopup());
        QTRY_COMPARE_WITH_TIMEOUT(week.times(kThursday), QStringList({u"6:00"_s, u"22:00"_s}), journey::kWaitMs);

        // Unsaved changes stay while the user looks elsewhere.
        JOURNEY_STEP(app, tap(u"tab_home"_s));
        JOURNEY_STEP(app, settle());
        QVERIFY2(openSchedule(app), app.why());
        week = Week(app);
        QVERIFY(week.ok());
        QCOMPARE(week.times(kMonday), QStringList({u"7:00"_s, u"22:00"_s}));
        QVERIFY(week.state->dayDirty(kMonday));

        // Saved: nothing marked any more.
        JOURNEY_STEP(app, tap(u"Save"_s));
        QTRY_VERIFY_WITH_TIMEOUT(!week.state->dayDirty(kMonday) && !week.state->dayDirty(kThursday), journey::kWaitMs);
        JOURNEY_STEP(app, settle());
        app.shot(u"saved"_s);

        // A change left unsaved is dropped by refresh.
        app.drag({week.handle(kFriday, 6), week.at(kFriday + 0.5, 9), week.at(kFriday + 0.5, 10.4)});
        QTRY_COMPARE_WITH_TIMEOUT(week.times(kFriday).value(0), u"9:00"_s, journey::kWaitMs);
        QTRY_VERIFY_WITH_TIMEOUT(week.state->dayDirty(kFriday), journey::kWaitMs);
        JOURNEY_STEP(app, tap(u"schedulerRefresh"_s));
        QTRY_COMPARE_WITH_TIMEOUT(week.times(kFriday).value(0), u"6:00"_s, journey::kWaitMs);
        QTRY_VERIFY_WITH_TIMEOUT(week.state->touchEnabled() && !week.state->dayDirty(kFriday), journey::kWaitMs);
        const QStringList wednesday = week.times(kWednesday);

        // The app started again: the saved program is the controller's.
        app.stop();
        JOURNEY_STEP(app, start());
        // A phone asks again for the notifications a new process has not been allowed.
        QVERIFY(waitUntil([&] { return app.shows(u"Allow notifications"_s) || app.shows(u"tabBar"_s); },
                          journey::kWaitMs));
        if (app.shows(u"Allow notifications"_s)) JOURNEY_STEP(app, tap(u"Allow notifications"_s));
        JOURNEY_STEP(app, waitFor(u"tabBar"_s));
        JOURNEY_STEP(app, closeAlarmDialog());
        QVERIFY2(openSchedule(app), app.why());
        week = Week(app);
        QVERIFY(week.ok());
        QCOMPARE(week.times(kMonday), QStringList({u"7:00"_s, u"22:00"_s}));
        QCOMPARE(week.times(kTuesday), QStringList({u"7:15"_s, u"22:00"_s}));
        QCOMPARE(week.times(kWednesday), wednesday);
        QCOMPARE(week.times(kThursday), QStringList({u"6:00"_s, u"22:00"_s}));
        app.shot(u"restarted"_s);

        // The other program, chosen in the toolbar, in the same place.
        JOURNEY_STEP(app, tap(u"schedulerDropdown"_s));
        JOURNEY_STEP(app, tap(u"Hot water program"_s));
        JOURNEY_STEP(app, waitNoPopup());
        QTRY_VERIFY_WITH_TIMEOUT(Week(app).ok() && Week(app).times(kMonday).size() == 4, journey::kWaitMs);
        JOURNEY_STEP(app, settle());
        QVERIFY(app.shows(u"tabBar"_s));
        app.shot(u"other_program"_s);
        JOURNEY_NO_WARNINGS(app);
    }
};

QTEST_MAIN(TestJourneyScheduler)
#include "test_journey_scheduler.moc"
