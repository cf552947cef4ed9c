// Set-points on the light house's home page: the bathroom floor's tile
// changed with "+" and with its slider, each written once it is left alone
// (read back from the house), and the apartment thermostat's two set-points
// changed through its dialog.
#include "journey.h"

#include "utils/mc.h"
#include "wait_task.h"

#include <QQmlExtensionPlugin>
#include <QtTest>

#include <functional>

Q_IMPORT_QML_PLUGIN(VeltranoPlugin)

using namespace Qt::StringLiterals;
using journey::App;

namespace {

// Depth-first search below `root` (root itself is not checked) for the first visible item named
// `name`; a hidden match is skipped but its children are still searched, and a null root gives
// null.
QQuickItem *descendant(QQuickItem *root, const QString &name)
{
    if (!root) return nullptr;
    for (QQuickItem *child : root->childItems()) {
        if (child->objectName() == name && child->isVisible()) return child;
        if (QQuickItem *found = descendant(child, name)) return found;
    }
    return nullptr;
}

// The set-point tile titled `title` (its title hides while it is edited).
QQuickItem *tileOf(App &app, const QString &title)
{
    // Starts from the item showing the title and climbs its parents to the enclosing tile; null
    // when the title is not found or no such ancestor exists.
    QQuickItem *tile = app.find(title);
    while (tile && tile->objectName() != u"analogDeviceWidget"_s) tile = tile->parentItem();
    return tile;
}

QString shownValue(QQuickItem *tile)
{
    // An empty string when the tile or its value text is missing, so comparisons against a value
    // simply fail and polling continues.
    QQuickItem *text = descendant(tile, u"valueText"_s);
    return text ? text->property("text").toString() : QString();
}

QString setPointOf(const QString &id)
{
    // Reads the set-point back from the house rather than the screen: the raw write value after
    // precision is fetched first, then handed to the formatter, each call awaited in turn, so the
    // result has the tile's form, e.g. "24.5 °C".
    return waitTask(MC::call(u"analogDevice::formatWriteValue"_s, id,
                             waitTask(MC::call(u"analogDevice::writeValueAfterPrecision"_s, id))));
}

} // namespace

class TestJourneySetPoints : public QObject {
    Q_OBJECT

    static bool tapPart(App &app, QQuickItem *tile, const QString &part)
    {
        QQuickItem *item = nullptr;
        // Polls until the part exists, because an editor part such as the slider appears only
        // after an earlier tap; the settle before tapping lets it finish its layout.
        if (!waitUntil([&] { return (item = descendant(tile, part)) != nullptr; },
                       journey::kWaitMs, journey::kAskEveryMs))
            return app.fail(u"no %1 in the tile"_s.arg(part));
        if (!app.settle()) return false;
        app.tapItem(item);
        return true;
    }

    // Waits until the tile's editor has closed (the value written) and shows `value`.
    static bool written(App &app, QQuickItem *tile, const QString &value)
    {
        // The slider vanishing marks the editor closed, which is when the value has been written;
        // only then is the shown value checked.
        const bool closed = waitUntil([&] { return !descendant(tile, u"valueSlider"_s); },
                                      journey::kWaitMs, journey::kAskEveryMs);
        if (!closed) return app.fail(u"the editor stays open"_s);
        if (!waitUntil([&] { return shownValue(tile) == value; }, journey::kWaitMs, journey::kAskEveryMs))
            return app.fail(u"the tile shows %1, not %2"_s.arg(shownValue(tile), value));
        return true;
    }

private Q_SLOTS:
    void setPoints_data() { journey::addSizes(); }
    void setPoints()
    {
        QFETCH(QString, size);
        App app(u"setpoints"_s, size);
        JOURNEY_STEP(app, openDemo(u"Demo Light"_s));
        const QString thermostat = u"APARTMENT TEMPERATURE"_s;
        const QString bathroom = u"BATHROOM FLOOR"_s;

        // The thermostat's two set-points, in its dialog.
        JOURNEY_STEP(app, waitFor(thermostat));
        JOURNEY_STEP(app, settle());
        app.shot(u"home"_s);
        QVERIFY2(tapPart(app, tileOf(app, thermostat), u"plusButton"_s), app.why());
        JOURNEY_STEP(app, waitFor(u"Day and night temperature"_s));
        JOURNEY_STEP(app, waitFor(u"Day: 21.5 °C"_s));
        JOURNEY_STEP(app, settle());
        QQuickItem *dayLine = app.find(u"Day: 21.5 °C"_s);
        QQuickItem *nightLine = app.find(u"Night: 18.0 °C"_s);
        QVERIFY(dayLine && nightLine);
        app.tapItem(descendant(dayLine->parentItem(), u"plusButton"_s));
        JOURNEY_STEP(app, waitFor(u"Day: 22.0 °C"_s));
        app.tapItem(descendant(nightLine->parentItem(), u"minusButton"_s));
        JOURNEY_STEP(app, waitFor(u"Night: 17.5 °C"_s));
        app.shot(u"thermostat_dialog"_s);
        JOURNEY_STEP(app, tap(u"OK"_s));
        JOURNEY_STEP(app, waitNoPopup());
        // Both values read back from the house after OK show that the dialog wrote the day and
        // night set-points.
        QCOMPARE(setPointOf(u"flat.day"_s), u"22.0 °C"_s);
        QCOMPARE(setPointOf(u"flat.night"_s), u"17.5 °C"_s);

        // The bathroom floor: the first "+" opens the slider, the second steps; written once left alone.
        QVERIFY2(app.scrollTo(bathroom), app.why());
        // QPointer turns to null if the tile is destroyed, so later checks see null instead of a
        // dangling item.
        const QPointer<QQuickItem> tile = tileOf(app, bathroom);
        QVERIFY(tile);
        QCOMPARE(shownValue(tile), u"24.0 °C"_s);
        QVERIFY2(tapPart(app, tile, u"plusButton"_s), app.why());
        QTRY_VERIFY_WITH_TIMEOUT(descendant(tile, u"valueSlider"_s), journey::kWaitMs);
        // The first "+" only opens the editor: the value stays 24.0 until the second tap.
        QCOMPARE(shownValue(tile), u"24.0 °C"_s);
        QVERIFY2(tapPart(app, tile, u"plusButton"_s), app.why());
        QTRY_COMPARE_WITH_TIMEOUT(shownValue(tile), u"24.5 °C"_s, journey::kWaitMs);
        app.shot(u"setpoint_editing"_s);
        // While the editor is open the house still holds the old value; it is written only once
        // the tile is left alone.
        QCOMPARE(setPointOf(u"flat.bathroom"_s), u"24.0 °C"_s);
        QVERIFY2(written(app, tile, u"24.5 °C"_s), app.why());
        QCOMPARE(setPointOf(u"flat.bathroom"_s), u"24.5 °C"_s);
        app.shot(u"setpoint_written"_s);

        // The slider: a tap near its right end moves the set-point there.
        QVERIFY2(tapPart(app, tile, u"minusButton"_s), app.why());
        QQuickItem *slider = nullptr;
        // The assignment inside the retry keeps the slider found for the tap below.
        QTRY_VERIFY_WITH_TIMEOUT((slider = descendant(tile, u"valueSlider"_s)), journey::kWaitMs);
        JOURNEY_STEP(app, settle());
        // Nine tenths of the width, halfway down, a point near the right end of the track.
        app.tapAt(slider->mapToScene(QPointF(slider->width() * 0.9, slider->height() / 2)));
        QTRY_VERIFY_WITH_TIMEOUT(shownValue(tile) != u"24.5 °C"_s, journey::kWaitMs);
        const QString moved = shownValue(tile);
        app.shot(u"slider_moved"_s);
        QVERIFY2(written(app, tile, moved), app.why());
        QCOMPARE(setPointOf(u"flat.bathroom"_s), moved);
        // The value read back after that tap must begin with 28 or 29.
        QVERIFY2(moved.startsWith(u"28"_s) || moved.startsWith(u"29"_s), qPrintable(moved));
        app.shot(u"slider_written"_s);
        JOURNEY_NO_WARNINGS(app);
    }
};

QTEST_MAIN(TestJourneySetPoints)
#include "test_journey_setpoints.moc"
