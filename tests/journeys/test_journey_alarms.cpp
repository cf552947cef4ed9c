// The alarms tile of a demo house: an alarm read, the acknowledgement dialog
// left by back (Escape on a desktop) and by a tap outside, then "Yes", after
// which the alarm has left the list.
#include "journey.h"

#include <QQmlExtensionPlugin>
#include <QtTest>

Q_IMPORT_QML_PLUGIN(VeltranoPlugin)

using namespace Qt::StringLiterals;
using journey::App;

namespace {

const QString kAlarm = u"Ventilation filter"_s;
const QString kDescription = u"The filters of the ventilation unit are due for replacement."_s;
const QString kAcknowledge = u"Acknowledge alarms"_s;
const QString kQuestion = u"Acknowledge alarms?"_s;

// The acknowledgement dialog opened from the tile's last row.
bool openQuestion(App &app)
{
    return app.scrollTo(kAcknowledge) && app.tap(kAcknowledge) && app.waitFor(kQuestion) && app.settle();
}

} // namespace

class TestJourneyAlarms : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void acknowledgeFromTheTile_data() { journey::addSizes(); }
    void acknowledgeFromTheTile()
    {
        QFETCH(QString, size);
        App app(u"alarms"_s, size);
        JOURNEY_STEP(app, openDemo(u"Demo Dark"_s));
        JOURNEY_STEP(app, closeAlarmDialog());
        // The page has loaded when its last tiles above the list show their values (a slow
        // machine fills them in while a person would already scroll).
        JOURNEY_STEP(app, waitFor(u"LIVING ROOM SET-POINT"_s));
        JOURNEY_STEP(app, waitGone(u"--:--:--"_s));

        // The home page's alarms tile lists the house's standing alarm.
        QVERIFY2(app.scrollTo(kAlarm), app.why());
        app.shot(u"alarm_tile"_s);

        // Its description, then closed.
        QVERIFY2(app.scrollTo(kAlarm), app.why());
        JOURNEY_STEP(app, tap(kAlarm));
        JOURNEY_STEP(app, waitFor(kDescription));
        JOURNEY_STEP(app, settle());
        app.shot(u"alarm_description"_s);
        JOURNEY_STEP(app, tap(u"Close"_s));
        JOURNEY_STEP(app, waitNoPopup());

        // The question, left by back (Escape on a desktop) and by a tap outside it.
        QVERIFY2(openQuestion(app), app.why());
        app.shot(u"acknowledge_question"_s);
        app.back();
        JOURNEY_STEP(app, waitNoPopup());
        QVERIFY(app.shows(kAlarm));
        QVERIFY2(openQuestion(app), app.why());
        QQuickItem *question = app.find(kQuestion);
        QVERIFY(question);
        app.tapAt(QPointF(app.window()->width() / 2.0, app.window()->height() - 20));
        JOURNEY_STEP(app, waitNoPopup());
        QVERIFY(app.shows(kAlarm));

        // "Yes": the alarm is acknowledged and leaves the list.
        QVERIFY2(openQuestion(app), app.why());
        JOURNEY_STEP(app, tap(u"Yes"_s));
        JOURNEY_STEP(app, waitNoPopup());
        JOURNEY_STEP(app, waitGone(kAlarm));
        JOURNEY_STEP(app, settle());
        QVERIFY(app.shows(kAcknowledge));
        app.shot(u"acknowledged"_s);
        JOURNEY_NO_WARNINGS(app);
    }
};

QTEST_MAIN(TestJourneyAlarms)
#include "test_journey_alarms.moc"
