// The dark house's scenes and plant schema: "Away" asked for and confirmed on
// the home page (its button takes the scene's colour and the ventilation in
// the favourites goes to "Low"), then the heating page's schema, where a tap
// on the heat pump opens its operating mode.
#include "journey.h"

#include <QColor>
#include <QQmlExtensionPlugin>
#include <QtTest>

Q_IMPORT_QML_PLUGIN(VeltranoPlugin)

using namespace Qt::StringLiterals;
using journey::App;

namespace {

// The fill of the text button showing `text`.
QColor fillOf(const App &app, const QString &text)
{
    QQuickItem *item = app.find(text);
    while (item && item->objectName() != u"presetButton"_s) item = item->parentItem();
    return item ? item->property("color").value<QColor>() : QColor();
}

} // namespace

class TestJourneyPlant : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void scenesAndSchema_data() { journey::addSizes(); }
    void scenesAndSchema()
    {
        QFETCH(QString, size);
        App app(u"plant"_s, size);
        JOURNEY_STEP(app, openDemo(u"Demo Dark"_s));
        JOURNEY_STEP(app, closeAlarmDialog());

        // The scenes of the home page; "Away" is not active yet.
        QVERIFY2(app.scrollTo(u"Away"_s), app.why());
        JOURNEY_STEP(app, settle());
        QVERIFY(fillOf(app, u"Away"_s) != QColor(u"#D9822B"_s));
        app.shot(u"scenes"_s);

        // Asked for, and confirmed.
        JOURNEY_STEP(app, tap(u"Away"_s));
        JOURNEY_STEP(app, waitFor(u"Activate preset Away?"_s));
        JOURNEY_STEP(app, settle());
        app.shot(u"scene_question"_s);
        JOURNEY_STEP(app, tap(u"Yes"_s));
        JOURNEY_STEP(app, waitNoPopup());
        QTRY_COMPARE_WITH_TIMEOUT(fillOf(app, u"Away"_s), QColor(u"#D9822B"_s), journey::kWaitMs);
        JOURNEY_STEP(app, settle());
        app.shot(u"scene_active"_s);
        // One of its devices among the favourites.
        QVERIFY2(app.scrollTo(u"Ventilation level"_s), app.why());
        QTRY_COMPARE_WITH_TIMEOUT(app.valueOf(u"Ventilation level"_s), u"Low"_s, journey::kWaitMs);

        // The plant schema of the heating page, drawn once it has its picture.
        JOURNEY_STEP(app, tap(u"tab_heating"_s));
        JOURNEY_STEP(app, settle());
        QVERIFY2(app.scrollTo(u"schemaPicture"_s), app.why());
        QQuickItem *picture = app.find(u"schemaPicture"_s);
        QVERIFY(picture);
        QTRY_VERIFY_WITH_TIMEOUT(picture->property("ready").toBool(), journey::kWaitMs);
        JOURNEY_STEP(app, settle());
        app.shot(u"schema"_s);

        // The heat pump (its box at 40, 40, 140 × 320 of the 800 × 420 drawing) opens its operating mode.
        const QRectF drawn = picture->property("paintedRect").toRectF();
        QVERIFY(!drawn.isEmpty());
        const QPointF pump(drawn.x() + drawn.width() * 110 / 800, drawn.y() + drawn.height() * 200 / 420);
        app.tapAt(picture->mapToScene(pump));
        JOURNEY_STEP(app, waitFor(u"OK"_s));
        JOURNEY_STEP(app, waitFor(u"Comfort"_s));
        JOURNEY_STEP(app, settle());
        QVERIFY(app.popupOpen());
        app.shot(u"schema_pump"_s);
        JOURNEY_STEP(app, tap(u"Cancel"_s));
        JOURNEY_STEP(app, waitNoPopup());
        JOURNEY_NO_WARNINGS(app);
    }
};

QTEST_MAIN(TestJourneyPlant)
#include "test_journey_plant.moc"
