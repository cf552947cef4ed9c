// The presets tile and the plant schema tile: the tap maths of a schema
// (plain percent, letterboxed pictures, taps beside them), the pixel sizes
// sent to the host, a new picture on a META update drawn only when it
// changed, the tile's registration from init to dispose, a click opening its
// item or failing with "Not available"; the presets grid, its colours, the
// activation with and without the question, and lists that cannot be read.
// On the real demo houses: a scene activated with its devices changed, and a
// schema drawn by the host as PNG at the tile's size whose hotspot opens
// its item.
#include "test_widgets_fixture.h"

#include "demo_session.h"
#include "model/app_brand.h"
#include "model/config_theme.h"
#include "model/customer.h"
#include "model/pollers.h"
#include "tile_views.h"
#include "ui/button_look.h"
#include "ui/navigator.h"
#include "ui/popups.h"
#include "ui/theme.h"
#include "utils/translation.h"
#include "wait_task.h"
#include "widgets/advanced_presets_widget.h"
#include "widgets/advanced_schema_widget.h"
#include "widgets/schema_picture.h"

#include <QBuffer>
#include <QImage>
#include <QPainter>
#include <QTemporaryDir>
#include <QtTest>

using namespace Qt::StringLiterals;

namespace {

// Builds an SVG whose 200 × 100 viewBox is filled with one colour, so its aspect is 2 and a tile
// 420 wide draws it at 420 × 210; the colour goes in through arg without any checking.
QString svgOf(const QString &colour)
{
    return u"<svg xmlns=\"http://www.w3.org/2000/svg\" viewBox=\"0 0 200 100\" width=\"200\" height=\"100\">"
           "<rect width=\"200\" height=\"100\" fill=\"%1\"/></svg>"_s.arg(colour);
}

// Paints a solid image of the given size and returns its PNG bytes as base64 Latin-1 text, the
// form the host's getCurrentPng answer takes and that demoSchemaAsPng decodes again with
// fromBase64.
QString pngOf(QSize size, const QColor &colour)
{
    QImage image(size, QImage::Format_ARGB32);
    image.fill(colour);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return QString::fromLatin1(bytes.toBase64());
}

// Writes one preset as JSON: a null colour becomes JSON null and any other colour is quoted, so
// preset("p", "Warm", "#FF0000", true) gives
// {"id":"p","name":"Warm","color":"#FF0000","state":true}; id and name are not escaped, so callers
// pass plain text.
QString preset(const QString &id, const QString &name, const QString &color, bool state)
{
    return u"{\"id\":\"%1\",\"name\":\"%2\",\"color\":%3,\"state\":%4}"_s.arg(
        id, name, color.isNull() ? u"null"_s : u'"' + color + u'"', state ? u"true"_s : u"false"_s);
}

// Lists each recorded call to the method, in call order, as its arguments joined by single spaces,
// e.g. resized("schema", "400", "200") becomes "schema 400 200"; empty arguments leave adjacent
// spaces, as in "schema  ".
QStringList calledWith(const ItemHost &host, const QString &method)
{
    QStringList out;
    for (const ItemHost::Call &c : host.calls())
        if (c.method == method) out << c.args.join(u' ');
    return out;
}

} // namespace

// Each slot gets a new ItemHost from init, and cleanup tears it down again; the QML engine is made
// once and serves every window that show builds.
class TestPlantTiles : public QObject {
    Q_OBJECT

    std::unique_ptr<ItemHost> host;
    // Created once in initTestCase and shared by every window, so per-slot state must not live in
    // it.
    std::unique_ptr<QQmlEngine> engine;
    // Replaced by each show; resetting it destroys the tile, which is how
    // metaUpdatesRedrawChangedPictures sees removeView.
    std::unique_ptr<QQuickWindow> window;
    // Its path is where startDemo's DemoSession keeps its data; the directory goes away with the
    // test object.
    QTemporaryDir dir;
    // Set only by startDemo; cleanup resets it after the fake host.
    std::unique_ptr<DemoSession> demo;

    // Builds a page window around the tile's QML and waits for an item named "tile"; the wait's
    // result is dropped because item simply stays null on timeout, so a failed window or a missing
    // tile both return null for the caller to check.
    QQuickItem *show(const QString &tile)
    {
        window = view::makeWindow(*engine, view::pageWindowQml(tile).toUtf8().constData());
        if (!window) return nullptr;
        QQuickItem *item = nullptr;
        (void)waitUntil([&] { return (item = view::findItem(window->contentItem(), u"tile"_s)) != nullptr; });
        return item;
    }

    // Reads a QObject-valued property of the tile and casts it to State; a null tile, a missing
    // property or the wrong type all give null.
    template <class State> State *stateOf(QQuickItem *tile, const char *property)
    {
        return tile ? qobject_cast<State *>(tile->property(property).value<QObject *>()) : nullptr;
    }

    // The presets' buttons once the grid has its columns for the theme's button size.
    static QList<QQuickItem *> presetButtons(QQuickItem *tile, int count)
    {
        QList<QQuickItem *> buttons;
        QQuickItem *grid = view::findItem(tile, u"presetsGrid"_s);
        // Done only when the count matches, the grid's columns equal n worked out as the tile
        // does, and the second button has left the first one's place; e.g. with a button size of
        // 100, n = 420 / 100 = 4 and button 1 must lie to the right of button 0. Checking
        // positions keeps tests from reading buttons that are still stacked at the origin.
        const bool laidOut = waitUntil([&] {
            buttons = view::visibleNamed(tile, u"presetButton"_s);
            const int size = Theme::instance()->deviceButtonSize();
            const int n = std::max(1, size > 0 ? 420 / size : 1);
            if (buttons.size() != count || !grid || grid->property("columns").toInt() != n) return false;
            // Placed: the second button beside the first, or below it in one column.
            return count < 2 || (n > 1 ? buttons[1]->x() > buttons[0]->x() : buttons[1]->y() > buttons[0]->y());
        });
        // On timeout an empty list, so the caller's size comparison fails instead of indexing
        // missing buttons.
        return laidOut ? buttons : QList<QQuickItem *>();
    }

    // Registers the presets item with the fake host and sets its answers for showConfirmation and
    // the preset list; it must run before show, since the tile asks for both when it starts.
    void presetsTile(bool confirmation, const QString &list)
    {
        host->widget(u"presets"_s, u"AdvancedPresetsWidget"_s);
        host->set(u"advancedPresets::showConfirmation"_s, u"presets"_s, confirmation ? u"true"_s : u"false"_s);
        host->set(u"advancedPresets::presets"_s, u"presets"_s, list);
    }

    // The cli::qualitySvgRenderer switch picks the path: with it the host supplies a PNG and an
    // aspect ratio of 2, without it the tile gets SVG text and draws it itself.
    void schemaTile(bool quality, const QString &picture)
    {
        host->widget(u"schema"_s, u"AdvancedSchemaWidget"_s);
        host->setAny(u"cli::qualitySvgRenderer"_s, quality ? u"true"_s : u"false"_s);
        if (quality) {
            host->set(u"advancedSchemaWidget::getCurrentPng"_s, u"schema"_s, picture);
            host->set(u"advancedSchemaWidget::getCurrentPngAspectRatio"_s, u"schema"_s, u"2"_s);
        } else {
            host->set(u"advancedSchemaWidget::getCurrentSvg"_s, u"schema"_s, picture);
        }
    }

    // A started schema state without a view.
    std::unique_ptr<AdvancedSchemaWidgetState> startSchema()
    {
        // componentComplete starts the state as QML would; if initialised never turns true the
        // helper returns null, and callers QVERIFY that.
        auto state = std::make_unique<AdvancedSchemaWidgetState>();
        state->setItemId(u"schema"_s);
        state->componentComplete();
        if (!waitUntil([&] { return state->initialised(); })) return nullptr;
        return state;
    }

    // Everything sent so far has been answered (the channel keeps order).
    void roundTrip() { (void)waitTask(MC::call(u"test::roundTrip"_s)); }

    // The demo host core with a house loaded, as the launcher leaves it.
    void startDemo(const QString &configId)
    {
        // The fake host from init is released before the demo session is created and the house is
        // loaded.
        host.reset();
        demo = std::make_unique<DemoSession>(dir.path());
        demo->startApp();
        QVERIFY(demo->loadHouse(configId));
    }

private slots:
    // One engine for the whole run; windows built from it are reset per slot.
    void initTestCase() { engine = view::makeEngine(); }

    // Each slot starts with a new host, the default config theme, English texts (so "NO", "YES"
    // and "Activate preset Cool?" match) and the quality renderer flag reset, so the cli switch
    // set by schemaTile is read again.
    void init()
    {
        host = ItemHost::start();
        ConfigTheme::resetForTest();
        Translation::systemLanguage = u"en"_s;
        AdvancedSchemaWidgetState::resetQualitySvgRenderer();
    }

    void cleanup()
    {
        // Open popups are closed and their disappearance awaited before the window goes, so a
        // dialog left by a failed slot cannot leak into the next; the window goes before the host
        // so the tile's removeView still reaches it.
        for (QObject *popup : Popups::openPopups()) QMetaObject::invokeMethod(popup, "close");
        QTRY_VERIFY(Popups::openPopups().isEmpty());
        window.reset();
        host.reset();
        demo.reset();
    }

    // Rows: box size, whether the host draws a PNG, the picture's aspect (0 for none), the tap,
    // the expected in-bounds flag, percent, and margins with displayed size. Square picture in 400
    // × 200: shown 200 × 200 with a margin of (400 − 200) / 2 = 100, so a tap at x 150 gives (150
    // − 100) / 200 = 25 % and y 100 gives 50 %.
    void tapMaths_data()
    {
        QTest::addColumn<QSizeF>("box");
        QTest::addColumn<bool>("quality");
        QTest::addColumn<double>("picture"); // aspect; 0: none
        QTest::addColumn<QPointF>("tap");
        QTest::addColumn<bool>("inBounds");
        QTest::addColumn<QPointF>("percent");
        QTest::addColumn<QRectF>("displayed"); // margins and displayed size; empty: plain percent
        const QSizeF wide(400, 200);
        QTest::newRow("square picture in a wide box") << wide << true << 1.0 << QPointF(150, 100) << true
                                                      << QPointF(25, 50) << QRectF(100, 0, 200, 200);
        // x 50 lies in the margin: (50 − 100) / 200 = −25 %, reported as a negative percent and
        // out of bounds.
        QTest::newRow("in the left margin") << wide << true << 1.0 << QPointF(50, 100) << false << QPointF(-25, 50)
                                            << QRectF(100, 0, 200, 200);
        // x 300 is exactly the picture's right edge, (300 − 100) / 200 = 100 %, and still counts
        // as in bounds.
        QTest::newRow("on the picture's right edge") << wide << true << 1.0 << QPointF(300, 0) << true
                                                     << QPointF(100, 0) << QRectF(100, 0, 200, 200);
        // Aspect 0.5 in 400 × 200: shown 100 × 200 with a 150 margin, so x 200 gives 50 % and y 50
        // gives 25 %.
        QTest::newRow("taller picture") << wide << true << 0.5 << QPointF(200, 50) << true << QPointF(50, 25)
                                        << QRectF(150, 0, 100, 200);
        // Aspect 2 in 200 × 200: shown 200 × 100 with a top margin of 50, so y 20 gives (20 − 50)
        // / 100 = −30 %, above the picture.
        QTest::newRow("wider picture, tap above it") << QSizeF(200, 200) << true << 2.0 << QPointF(100, 20) << false
                                                     << QPointF(50, -30) << QRectF(0, 50, 200, 100);
        QTest::newRow("wider picture") << QSizeF(200, 200) << true << 2.0 << QPointF(100, 75) << true
                                       << QPointF(50, 25) << QRectF(0, 50, 200, 100);
        // Box and picture both have aspect 2, so no margins: 100 / 400 = 25 % and 50 / 200 = 25 %.
        QTest::newRow("same aspect: no margins") << wide << true << 2.0 << QPointF(100, 50) << true
                                                 << QPointF(25, 25) << QRectF(0, 0, 400, 200);
        // Without a ratio from the host the tap is a plain share of the box: 150 / 400 = 37.5 %.
        QTest::newRow("no aspect ratio: plain percent") << wide << true << 0.0 << QPointF(150, 100) << true
                                                        << QPointF(37.5, 50) << QRectF();
        // The tile's own SVG drawing ignores the aspect value and also gives plain percent.
        QTest::newRow("drawn by the tile: plain percent") << wide << false << 1.0 << QPointF(150, 100) << true
                                                          << QPointF(37.5, 50) << QRectF();
    }

    void tapMaths()
    {
        QFETCH(QSizeF, box);
        QFETCH(bool, quality);
        QFETCH(double, picture);
        QFETCH(QPointF, tap);
        QFETCH(bool, inBounds);
        QFETCH(QPointF, percent);
        QFETCH(QRectF, displayed);
        // A row's 0 stands for the host giving no ratio, passed as nullopt.
        const std::optional<double> aspect = picture > 0 ? std::optional(picture) : std::nullopt;
        // The widget aspect is the box's own ratio, e.g. 400 / 200 = 2.
        const SchemaTap at =
            AdvancedSchemaWidgetState::tapPercent(tap, box, quality, box.width() / box.height(), aspect);
        QCOMPARE(at.inBounds, inBounds);
        QCOMPARE(at.x, percent.x());
        QCOMPARE(at.y, percent.y());
        // Letterboxing is expected only for rows with a displayed rectangle, and margins and sizes
        // are compared only then.
        QCOMPARE(at.letterboxed, !displayed.isNull());
        if (!displayed.isNull()) {
            QCOMPARE(at.marginX, displayed.x());
            QCOMPARE(at.marginY, displayed.y());
            QCOMPARE(at.displayedWidth, displayed.width());
            QCOMPARE(at.displayedHeight, displayed.height());
        }
    }

    // Sizes are multiplied by the device pixel ratio and truncated: 200.6 × 2 = 401.2 gives 401
    // and 100.3 × 2 = 200.6 gives 200; 0.4 × 2 = 0.8 truncates to 0, so nothing is sent, like a
    // zero side; a repeated size is sent once.
    void resizedOncePerNewSize_data()
    {
        QTest::addColumn<bool>("quality");
        QTest::addColumn<QList<QSizeF>>("sizes");
        QTest::addColumn<double>("ratio");
        QTest::addColumn<QStringList>("sent");
        const QStringList one{u"schema 400 200"_s};
        QTest::newRow("once") << true << QList<QSizeF>{{400, 200}} << 1.0 << one;
        QTest::newRow("the same size twice") << true << QList<QSizeF>{{400, 200}, {400, 200}} << 1.0 << one;
        QTest::newRow("a new size") << true << QList<QSizeF>{{400, 200}, {300, 150}} << 1.0
                                    << QStringList{u"schema 400 200"_s, u"schema 300 150"_s};
        QTest::newRow("width 0") << true << QList<QSizeF>{{0, 200}} << 1.0 << QStringList();
        QTest::newRow("height 0") << true << QList<QSizeF>{{400, 0}} << 1.0 << QStringList();
        QTest::newRow("device pixels, truncated") << true << QList<QSizeF>{{200.6, 100.3}} << 2.0
                                                  << QStringList{u"schema 401 200"_s};
        QTest::newRow("less than one pixel wide") << true << QList<QSizeF>{{0.4, 100}} << 2.0 << QStringList();
        QTest::newRow("drawn by the tile: never") << false << QList<QSizeF>{{400, 200}} << 1.0 << QStringList();
    }

    void resizedOncePerNewSize()
    {
        QFETCH(bool, quality);
        QFETCH(QList<QSizeF>, sizes);
        QFETCH(double, ratio);
        QFETCH(QStringList, sent);
        schemaTile(quality, quality ? pngOf({20, 10}, Qt::red) : svgOf(u"#FF0000"_s));
        auto state = startSchema();
        QVERIFY(state);
        // Every size is laid out before a single round trip, so the list holds every resized call
        // these layouts caused.
        for (const QSizeF &size : sizes) state->layoutSize(size, ratio);
        roundTrip();
        QCOMPARE(calledWith(*host, u"advancedSchemaWidget::resized"_s), sent);
    }

    // The picture is asked at the laid-out size; before a layout, without one.
    void pngAskedAtThePixelSize()
    {
        // The first PNG is asked for before any layout, with two empty size arguments, which
        // calledWith shows as "schema  "; the host's ratio answer of 2 becomes the picture's
        // aspect.
        schemaTile(true, pngOf({20, 10}, Qt::red));
        auto state = startSchema();
        QVERIFY(state);
        QCOMPARE(calledWith(*host, u"advancedSchemaWidget::getCurrentPng"_s), QStringList{u"schema  "_s});
        QCOMPARE(state->pictureAspectRatio(), std::optional(2.0));
        // 300 × 150 at ratio 1.5 is 450 × 225 device pixels, the size the next fetch must carry.
        state->layoutSize({300, 150}, 1.5);
        // A META update for the item, written as the item id, "__:__" and the kind, makes the
        // state fetch the picture again, now at the laid-out size.
        waitTask(Listeners::notifyStateUpdated(u"schema__:__META"_s));
        QTRY_COMPARE(calledWith(*host, u"advancedSchemaWidget::getCurrentPng"_s).value(1), u"schema 450 225"_s);
    }

    // Registered from init to dispose; a META update fetches the picture, which
    // is drawn again only when it changed.
    void metaUpdatesRedrawChangedPictures()
    {
        // Without the quality switch the tile renders the SVG itself, so renders() counts its own
        // drawings.
        schemaTile(false, svgOf(u"#FF0000"_s));
        QQuickItem *tile = show(u"AdvancedSchemaWidget { objectName: \"tile\"; itemId: \"schema\"; width: 420 }"_s);
        auto *state = stateOf<AdvancedSchemaWidgetState>(tile, "schemaState");
        QVERIFY(state);
        QTRY_VERIFY(state->initialised());
        auto *picture = qobject_cast<SchemaPicture *>(view::findItem(tile, u"schemaPicture"_s));
        QVERIFY(picture);
        QTRY_VERIFY(picture->ready() && !picture->busy());
        // The view registers with the host exactly once while starting.
        QCOMPARE(host->count(u"advancedSchemaWidget::addView"_s, u"schema"_s), 1);
        QCOMPARE(picture->renders(), 1);
        // Fitted to the width: 420 × 210 device pixels, all red.
        QCOMPARE(picture->image().size(), QSize(420, 210));
        QCOMPARE(tile->height(), 210.0);
        QCOMPARE(picture->image().pixelColor(210, 105), QColor(Qt::red));

        // A new colour plus a META update must give a second, blue image.
        host->set(u"advancedSchemaWidget::getCurrentSvg"_s, u"schema"_s, svgOf(u"#0000FF"_s));
        waitTask(Listeners::notifyStateUpdated(u"schema__:__META"_s));
        QTRY_VERIFY(picture->image().pixelColor(210, 105) == QColor(Qt::blue));
        QCOMPARE(picture->renders(), 2);

        // The same picture again draws nothing; the next new one is the third image.
        waitTask(Listeners::notifyStateUpdated(u"schema__:__META"_s));
        waitTask(Listeners::notifyStateUpdated(u"schema__:__CHANGE"_s));
        // Fetches so far: start, the blue update, the repeated META and the CHANGE make 4, while
        // renders stays 2 because the repeated answer was the same picture.
        QTRY_COMPARE(host->count(u"advancedSchemaWidget::getCurrentSvg"_s, u"schema"_s), 4);
        host->set(u"advancedSchemaWidget::getCurrentSvg"_s, u"schema"_s, svgOf(u"#00FF00"_s));
        waitTask(Listeners::notifyStateUpdated(u"schema__:__META"_s));
        QTRY_VERIFY(picture->image().pixelColor(210, 105) == QColor(Qt::green) && !picture->busy());
        QCOMPARE(picture->renders(), 3);
        // A screenshot of the final green picture is saved for inspection.
        window->grabWindow().save(view::shotPath(u"plant_schema_svg.png"_s));

        // removeView must not come while the tile lives, and comes exactly once after the window
        // and tile are destroyed.
        QCOMPARE(host->count(u"advancedSchemaWidget::removeView"_s), 0);
        window.reset();
        QTRY_COMPARE(host->count(u"advancedSchemaWidget::removeView"_s, u"schema"_s), 1);
    }

    // A PNG the host renders: fitted by the host's aspect ratio, decoded off the UI thread.
    void pngShownInItsAspect()
    {
        // The host's aspect answer of 2 fits the picture to 420 × 210 at width 420.
        schemaTile(true, pngOf({200, 100}, Qt::blue));
        QQuickItem *tile = show(u"AdvancedSchemaWidget { objectName: \"tile\"; itemId: \"schema\"; width: 420 }"_s);
        auto *state = stateOf<AdvancedSchemaWidgetState>(tile, "schemaState");
        QVERIFY(state);
        auto *picture = qobject_cast<SchemaPicture *>(view::findItem(tile, u"schemaPicture"_s));
        QTRY_VERIFY(picture && picture->ready() && !picture->busy() && picture->image().width() == 420);
        QCOMPARE(picture->image().size(), QSize(420, 210));
        QCOMPARE(tile->height(), 210.0);
        // The laid-out box went to the host.
        QTRY_COMPARE(calledWith(*host, u"advancedSchemaWidget::resized"_s), QStringList{u"schema 420 210"_s});
    }

    void withoutPictureAnEmptyBox()
    {
        // With no picture text the tile logs a warning, keeps a zero implicit height and hides
        // itself.
        schemaTile(false, QString());
        QQuickItem *tile = show(u"AdvancedSchemaWidget { objectName: \"tile\"; itemId: \"schema\"; width: 420 }"_s);
        QVERIFY(tile);
        QVERIFY(host->waitForLog(u"warn"_s, u"Advanced schema widget schema without SVG source"_s));
        QCOMPARE(tile->implicitHeight(), 0.0);
        QVERIFY(!tile->isVisible());
    }

    // answer is what the host's click returns: "lamp" should switch that device, a null answer
    // opens nothing, and "broken", whose type query fails, should log a warning and show "Not
    // available".
    void clickOpensItsItem_data()
    {
        QTest::addColumn<QString>("answer");
        QTest::addColumn<QString>("switched");
        QTest::addColumn<bool>("notAvailable");
        QTest::newRow("a switch") << u"lamp"_s << u"lamp"_s << false;
        QTest::newRow("nothing there") << QString() << QString() << false;
        QTest::newRow("an item that fails") << u"broken"_s << QString() << true;
    }

    // A tap on the view: its place in percent, and the item the host names opened.
    void clickOpensItsItem()
    {
        QFETCH(QString, answer);
        QFETCH(QString, switched);
        QFETCH(bool, notAvailable);
        schemaTile(false, svgOf(u"#FF0000"_s));
        host->device(u"lamp"_s, u"BinaryDevice"_s);
        host->device(u"broken"_s, u"BinaryDevice"_s);
        // The host fails topologyItem::type for "broken", so opening that item cannot succeed.
        host->fail(u"topologyItem::type"_s, u"broken"_s);
        host->set(u"advancedSchemaWidget::click"_s, u"schema"_s, answer);
        QQuickItem *tile = show(u"AdvancedSchemaWidget { objectName: \"tile\"; itemId: \"schema\"; width: 420 }"_s);
        auto *picture = qobject_cast<SchemaPicture *>(view::findItem(tile, u"schemaPicture"_s));
        QTRY_VERIFY(picture && picture->ready());
        // A quarter across and 30 % down the 420 × 210 picture.
        QTest::mouseClick(window.get(), Qt::LeftButton, {}, picture->mapToScene(QPointF(105, 63)).toPoint());
        QTRY_COMPARE(calledWith(*host, u"advancedSchemaWidget::click"_s), QStringList{u"schema 25.0 30.0"_s});
        if (!switched.isNull()) QTRY_COMPARE(calledWith(*host, u"binaryDevice::switch"_s), QStringList{switched});
        if (notAvailable) {
            QVERIFY(host->waitForLog(u"warn"_s, u"Schema onClick exception: "_s));
            QVERIFY(host->waitForLog(u"info"_s, u"Not available"_s));
        }
        // The round trip comes before the checks for absent calls and logs, so they cannot merely
        // be late.
        roundTrip();
        if (switched.isNull()) QCOMPARE(host->count(u"binaryDevice::switch"_s), 0);
        if (!notAvailable) QVERIFY(host->logs(u"info"_s).filter(u"Not available"_s).isEmpty());
    }

    // Letterboxed PNG: a tap beside the picture sends nothing.
    void tapBesideThePictureIsIgnored()
    {
        // The PNG path is used, and the aspect answer is overridden to 1, so a 400 × 200 box
        // letterboxes the picture to 200 × 200 with margins of 100.
        schemaTile(true, pngOf({20, 10}, Qt::red));
        host->set(u"advancedSchemaWidget::getCurrentPngAspectRatio"_s, u"schema"_s, u"1"_s);
        auto state = startSchema();
        QVERIFY(state);
        // A ratio of 1 keeps device pixels equal to the box.
        state->layoutSize({400, 200}, 1);
        // x 50 gives (50 − 100) / 200 = −25 %: only logged at debug, no click sent, as the
        // single-entry list below confirms.
        waitTask(state->click({50, 100}, {}, {400, 200}, nullptr));
        QVERIFY(host->waitForLog(u"debug"_s, u"Advanced schema click out of bounds X=-25.0, Y=50.0"_s));
        waitTask(state->click({150, 100}, {}, {400, 200}, nullptr));
        QCOMPARE(calledWith(*host, u"advancedSchemaWidget::click"_s), QStringList{u"schema 25.0 50.0"_s});
        QVERIFY(host->waitForLog(u"debug"_s, u"Widget AR 2.0, image AR 1.0, RB 400.0 x 200.0, displayed 200.0 x 200.0, "
                                             "L/R padding 100.0, T/B padding 0.0"_s));
    }

    // The colour is drawn only when the preset is active and the text parses as a colour;
    // inactive, missing or unparseable colours fall back to ButtonLook::fill.
    void presetColours_data()
    {
        QTest::addColumn<QString>("color");
        QTest::addColumn<bool>("active");
        QTest::addColumn<QString>("fill"); // empty: the default passive colour
        QTest::newRow("active, coloured") << u"#2E9D5B"_s << true << u"#2e9d5b"_s;
        QTest::newRow("inactive, coloured") << u"#2E9D5B"_s << false << QString();
        QTest::newRow("active without colour") << QString() << true << QString();
        QTest::newRow("active, colour no colour") << u"green-ish"_s << true << QString();
    }

    void presetColours()
    {
        QFETCH(QString, color);
        QFETCH(bool, active);
        QFETCH(QString, fill);
        // The passive colour is set before the tile is built, and the last check confirms that
        // ButtonLook::fill follows it.
        ConfigTheme::buttonPassiveInsideColor = QColor(u"#123456"_s);
        presetsTile(false, u"["_s + preset(u"p"_s, u"Warm"_s, color, active) + u"]"_s);
        QQuickItem *tile = show(u"AdvancedPresetsWidget { objectName: \"tile\"; itemId: \"presets\"; width: 420 }"_s);
        QList<QQuickItem *> buttons;
        QTRY_COMPARE((buttons = view::visibleNamed(tile, u"presetButton"_s)).size(), 1);
        QCOMPARE(buttons[0]->property("text").toString(), u"Warm"_s);
        const QColor drawn = buttons[0]->property("color").value<QColor>();
        QCOMPARE(drawn, fill.isEmpty() ? ButtonLook::fill() : QColor(fill));
        QCOMPARE(ButtonLook::fill(), QColor(u"#123456"_s));
    }

    // n = max(1, W div button size) columns, cells three times as wide as high, 8 apart, padding 5.
    void presetGrid()
    {
        // E.g. with a button size of 100: n = 4, cell = (420 − 10 − 3 × 8) / 4 = 96.5, height 96.5
        // / 3 ≈ 32.17, rows = 2 and tile height 10 + 2 × 32.17 + 8 ≈ 82.33.
        QStringList items;
        for (int i = 0; i < 5; ++i) items << preset(u"p%1"_s.arg(i), u"P%1"_s.arg(i), u"#FF0000"_s, false);
        presetsTile(false, u"["_s + items.join(u',') + u"]"_s);
        QQuickItem *tile = show(u"AdvancedPresetsWidget { objectName: \"tile\"; itemId: \"presets\"; width: 420 }"_s);
        const QList<QQuickItem *> buttons = presetButtons(tile, 5);
        QCOMPARE(buttons.size(), 5);
        const int size = Theme::instance()->deviceButtonSize();
        const int n = std::max(1, 420 / size);
        const double cell = std::min((420.0 - 10 - (n - 1) * 8) / n, 420.0 / n);
        const int rows = (5 + n - 1) / n;
        for (QQuickItem *b : buttons) {
            QCOMPARE(b->width(), cell);
            QCOMPARE(b->height(), cell / 3);
        }
        QCOMPARE(buttons[0]->mapToItem(tile, QPointF()).toPoint(), QPoint(5, 5));
        if (n > 1) QCOMPARE(buttons[1]->mapToItem(tile, QPointF()).x(), 5 + cell + 8);
        QCOMPARE(tile->height(), 10 + rows * cell / 3 + (rows - 1) * 8);
        window->grabWindow().save(view::shotPath(u"plant_presets.png"_s));
    }

    // button names the dialog's footer button to tap; sent is how many activations the host should
    // get.
    void presetActivation_data()
    {
        QTest::addColumn<bool>("confirmation");
        QTest::addColumn<QString>("button"); // in the question; empty: none asked
        QTest::addColumn<int>("sent");
        QTest::newRow("no question") << false << QString() << 1;
        QTest::newRow("question, no") << true << u"presetNo"_s << 0;
        QTest::newRow("question, yes") << true << u"presetYes"_s << 1;
    }

    void presetActivation()
    {
        QFETCH(bool, confirmation);
        QFETCH(QString, button);
        QFETCH(int, sent);
        presetsTile(confirmation, u"["_s + preset(u"p1"_s, u"Warm"_s, u"#FF0000"_s, false) + u","_s +
                                      preset(u"p2"_s, u"Cool"_s, u"#0000FF"_s, false) + u"]"_s);
        QQuickItem *tile = show(u"AdvancedPresetsWidget { objectName: \"tile\"; itemId: \"presets\"; width: 420 }"_s);
        const QList<QQuickItem *> buttons = presetButtons(tile, 2);
        QCOMPARE(buttons.size(), 2);
        // Calls made while starting and laying out are cleared, so only the tap's calls are
        // counted.
        host->clear();
        view::tap(window.get(), buttons[1]);
        if (confirmation) {
            QPointer<QObject> dialog;
            QTRY_VERIFY((dialog = view::openPopup(u"presetDialog"_s)) != nullptr);
            QCOMPARE(dialog->property("title").toString(), u"Cool"_s);
            QQuickItem *content = qvariant_cast<QQuickItem *>(dialog->property("contentItem"));
            QCOMPARE(view::findItem(content, u"presetQuestion"_s)->property("text").toString(),
                     u"Activate preset Cool?"_s);
            QCOMPARE(view::footerItem(dialog, u"presetNo"_s)->property("text").toString(), u"NO"_s);
            QCOMPARE(view::footerItem(dialog, u"presetYes"_s)->property("text").toString(), u"YES"_s);
            // Until the question is answered no activation may reach the host.
            roundTrip();
            QCOMPARE(host->count(u"advancedPresets::activatePreset"_s), 0);
            view::tap(window.get(), view::footerItem(dialog, button));
            QTRY_VERIFY(dialog.isNull());
        }
        if (sent) QTRY_COMPARE(host->count(u"advancedPresets::activatePreset"_s), sent);
        roundTrip();
        // The activation carries the item id and the tapped preset's id, "presets p2" for the
        // second button.
        QCOMPARE(calledWith(*host, u"advancedPresets::activatePreset"_s),
                 sent ? QStringList{u"presets p2"_s} : QStringList());
    }

    // A list the tile cannot read is logged; the tile keeps what it showed and never crashes.
    void unreadablePresets_data()
    {
        // Each row breaks the list's shape or one field's type: not JSON, not an array, an element
        // that is not an object, a numeric id, a missing name, a text state, a numeric colour.
        QTest::addColumn<QString>("answer");
        QTest::newRow("no JSON") << u"presets!"_s;
        QTest::newRow("an object") << u"{\"id\":\"p\"}"_s;
        QTest::newRow("a number") << u"3"_s;
        QTest::newRow("an element that is a text") << u"[\"p\"]"_s;
        QTest::newRow("id a number") << u"[{\"id\":1,\"name\":\"A\",\"color\":null,\"state\":true}]"_s;
        QTest::newRow("name missing") << u"[{\"id\":\"a\",\"color\":null,\"state\":true}]"_s;
        QTest::newRow("state a text") << u"[{\"id\":\"a\",\"name\":\"A\",\"color\":null,\"state\":\"on\"}]"_s;
        QTest::newRow("colour a number") << u"[{\"id\":\"a\",\"name\":\"A\",\"color\":5,\"state\":true}]"_s;
    }

    void unreadablePresets()
    {
        QFETCH(QString, answer);
        presetsTile(false, u"["_s + preset(u"p"_s, u"Warm"_s, u"#FF0000"_s, true) + u"]"_s);
        QQuickItem *tile = show(u"AdvancedPresetsWidget { objectName: \"tile\"; itemId: \"presets\"; width: 420 }"_s);
        QTRY_COMPARE(view::visibleNamed(tile, u"presetButton"_s).size(), 1);
        // After a CHANGE the tile reloads the list; an unreadable answer is logged as "refresh
        // failed" and the "Warm" button stays.
        host->set(u"advancedPresets::presets"_s, u"presets"_s, answer);
        waitTask(Listeners::notifyStateUpdated(u"presets__:__CHANGE"_s));
        QVERIFY(host->waitForLog(u"warn"_s, u"refresh failed"_s));
        const QList<QQuickItem *> buttons = view::visibleNamed(tile, u"presetButton"_s);
        QCOMPARE(buttons.size(), 1);
        QCOMPARE(buttons[0]->property("text").toString(), u"Warm"_s);
        // Null is an empty list.
        host->set(u"advancedPresets::presets"_s, u"presets"_s, QString());
        waitTask(Listeners::notifyStateUpdated(u"presets__:__CHANGE"_s));
        QTRY_COMPARE(view::visibleNamed(tile, u"presetButton"_s).size(), 0);
    }

    // The dark house: "Away" asked for and confirmed; its devices change and its button takes its colour.
    void demoSceneActivated()
    {
        // The demo house's scenes item drives the same presets tile as the fake host.
        startDemo(u"C-DEMO-VELT-R001"_s);
        QQuickItem *tile =
            show(u"AdvancedPresetsWidget { objectName: \"tile\"; itemId: \"home.scenes\"; width: 420 }"_s);
        // The house has four scenes; "Away" is the second.
        const QList<QQuickItem *> buttons = presetButtons(tile, 4);
        QCOMPARE(buttons.size(), 4);
        QQuickItem *away = buttons[1];
        QCOMPARE(away->property("text").toString(), u"Away"_s);
        // Before activation "Away" is inactive and shows the passive fill.
        QCOMPARE(away->property("color").value<QColor>(), ButtonLook::fill());
        view::tap(window.get(), away);
        QPointer<QObject> dialog;
        QTRY_VERIFY((dialog = view::openPopup(u"presetDialog"_s)) != nullptr);
        QTRY_VERIFY(dialog->property("opened").toBool());
        view::tap(window.get(), view::footerItem(dialog, u"presetYes"_s));
        QTRY_VERIFY(dialog.isNull());
        // After confirming, the scene's device values are read back from the demo core.
        QCOMPARE(waitTask(MC::call(u"device::value"_s, u"vent.level"_s)), u"Low"_s);
        QCOMPARE(waitTask(MC::call(u"device::value"_s, u"kitchen.ceiling"_s)), u"Off"_s);
        // Once active, the button takes the scene's own colour.
        QTRY_COMPARE(away->property("color").value<QColor>(), QColor(u"#D9822B"_s));
        window->grabWindow().save(view::shotPath(u"plant_presets_demo.png"_s));
    }

    // The office house renders its schema as PNG: asked again at the tile's
    // size, drawn in the schema's aspect; a tap on the plant mode opens its dialog.
    void demoSchemaAsPng()
    {
        // The office house's schema is rendered by the host as PNG.
        startDemo(u"C-DEMO-VELT-R003"_s);
        QQuickItem *tile = show(u"AdvancedSchemaWidget { objectName: \"tile\"; itemId: \"ov.schema\"; width: 420 }"_s);
        auto *state = stateOf<AdvancedSchemaWidgetState>(tile, "schemaState");
        QVERIFY(state);
        auto *picture = qobject_cast<SchemaPicture *>(view::findItem(tile, u"schemaPicture"_s));
        QVERIFY(picture);
        // 960 × 400: 420 × 175 on the page, and the host's image of that size once it knows it.
        QTRY_VERIFY(state->quality() && state->pixelSize() == QSizeF(420, 175));
        QTRY_VERIFY_WITH_TIMEOUT(picture->ready() && !picture->busy() && picture->image().size() == QSize(420, 175),
                                 10000);
        QImage fromHost;
        QVERIFY(fromHost.loadFromData(QByteArray::fromBase64(state->source().toLatin1()), "PNG"));
        QCOMPARE(fromHost.size(), QSize(420, 175));
        QCOMPARE(tile->height(), 175.0);
        window->grabWindow().save(view::shotPath(u"plant_schema_png.png"_s));
        // A box of another shape gets the largest picture of the schema's aspect within it.
        QVERIFY(fromHost.loadFromData(QByteArray::fromBase64(
            waitTask(MC::call(u"advancedSchemaWidget::getCurrentPng"_s, u"ov.schema"_s, u"400"_s, u"400"_s)).toLatin1())));
        // In a 400 × 400 box the schema's aspect gives 400 × 400 / 2.4 ≈ 166.7, returned as 167
        // high.
        QCOMPARE(fromHost.size(), QSize(400, 167));

        // The plant mode's spot: [380, 340, 200, 50] of 960 × 400.
        const QPointF at(480.0 / 960 * 420, 365.0 / 400 * 175);
        QTest::mouseClick(window.get(), Qt::LeftButton, {}, picture->mapToScene(at).toPoint());
        QObject *dialog = nullptr;
        // The hotspot's item opens as an enum dialog titled with its name.
        QTRY_VERIFY((dialog = view::openPopup(u"enumDialog"_s)) != nullptr);
        QCOMPARE(dialog->property("title").toString(), u"Plant mode"_s);
    }
};

QTEST_MAIN(TestPlantTiles)
#include "test_plant_tiles.moc"
