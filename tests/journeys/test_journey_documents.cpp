// The document tiles of the demo houses as a user meets them: the tips on the
// ventilation page with a link tapped, the energy drawing, the heat pump
// guide read on to its second page and zoomed by a double tap; in the light house the photo and the house rules with their mail link.
#include "journey.h"
#include "wait_until.h"

#include <QQmlExtensionPlugin>
#include <QUrl>
#include <QtTest>

Q_IMPORT_QML_PLUGIN(VeltranoPlugin)

using namespace Qt::StringLiterals;
using journey::App;

namespace {

// A point of the rich text `text` on screen where the link `href` is drawn.
std::optional<QPointF> linkOnScreen(App &app, QQuickItem *text, const QString &href)
{
    const double h = app.window()->height();
    for (qreal y = 2; y < text->height(); y += 4)
        for (qreal x = 2; x < text->width(); x += 6) {
            QString link;
            QMetaObject::invokeMethod(text, "linkAt", Q_RETURN_ARG(QString, link), Q_ARG(qreal, x), Q_ARG(qreal, y));
            const QPointF at = text->mapToScene(QPointF(x, y));
            // Clear of the bars at the top and of the page dots at the bottom.
            if (link == href && at.y() > 60 && at.y() < h - 28) return at;
        }
    return std::nullopt;
}

// Swipes the page up until the link shows well inside the window, then taps it.
bool tapLink(App &app, const QString &href)
{
    const double w = app.window()->width();
    const double h = app.window()->height();
    for (int i = 0; i < 12; ++i) {
        if (!app.settle()) return false;
        if (QQuickItem *text = app.find(u"htmlText"_s)) {
            if (const auto at = linkOnScreen(app, text, href)) {
                app.tapAt(*at);
                return true;
            }
        }
        app.swipe(QPointF(w / 2, h * 0.7), QPointF(w / 2, h * 0.4));
    }
    return app.fail(u"the link %1 did not come into view"_s.arg(href));
}

// The app opened `url`, escapes and all (the desktop gets it parsed, which only writes
// the hex digits of escapes in capitals).
bool opened(App &app, const QString &url)
{
    if (!waitUntil([&] { return !app.openedUrls().isEmpty(); }, journey::kWaitMs))
        return app.fail(u"nothing was opened"_s);
    const QString got = app.openedUrls().constLast();
    if (got != QUrl(url).toString(QUrl::FullyEncoded)) return app.fail(u"opened %1 instead of %2"_s.arg(got, url));
    return true;
}

// Two taps in quick succession: two touches on a phone, a double click on a desktop (the
// test's clicks are otherwise spaced apart so that they never make one).
void doubleTap(App &app, QPointF at)
{
    if (app.phone()) {
        app.touchAt(at);
        app.touchAt(at);
    } else {
        QTest::mouseDClick(app.window(), Qt::LeftButton, Qt::NoModifier, at.toPoint());
    }
}

// Until the page of the PDF on view has been drawn (it renders off the UI thread).
bool pageDrawn(App &app)
{
    const auto drawn = [&] {
        QQuickItem *page = app.find(u"pdfPage"_s);
        return page && page->property("status").toInt() == 1; // Image.Ready
    };
    return waitUntil(drawn, journey::kWaitMs) || app.fail(u"the page was not drawn"_s);
}

// The page of the PDF on view (the one whose middle is on screen).
QQuickItem *pageOnView(App &app) { return app.find(u"pdfPageView"_s); }

} // namespace

class TestJourneyDocuments : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void darkHouse_data() { journey::addSizes(); }
    void darkHouse()
    {
        QFETCH(QString, size);
        App app(u"documents_dark"_s, size);
        JOURNEY_STEP(app, openDemo(u"Demo Dark"_s));
        JOURNEY_STEP(app, closeAlarmDialog());

        // The ventilation tips: a link with a blank and a second "?" opens escaped.
        JOURNEY_STEP(app, tap(u"tab_ventilation"_s));
        JOURNEY_STEP(app, settle());
        QVERIFY2(tapLink(app, u"https://www.example.org/filters?unit=comfort 350?size=M#types"_s), app.why());
        app.shot(u"tips"_s);
        QVERIFY2(opened(app, u"https://www.example.org/filters?unit=comfort%20350%3Fsize=M%23types"_s), app.why());

        // The energy flow, a drawing.
        JOURNEY_STEP(app, tap(u"tab_energy"_s));
        JOURNEY_STEP(app, waitFor(u"imageVector"_s));
        JOURNEY_STEP(app, settle());
        app.shot(u"energy_flow"_s);

        // The guide from the drawer: page 1 of 3, a swipe up to page 2, a double tap zooms in.
        JOURNEY_STEP(app, tap(u"menuButton"_s));
        JOURNEY_STEP(app, tap(u"Documents"_s));
        JOURNEY_STEP(app, waitFor(u"floatingScreen"_s));
        JOURNEY_STEP(app, waitFor(u"1 / 3"_s));
        JOURNEY_STEP(app, waitNoPopup());
        JOURNEY_STEP(app, settle());
        QVERIFY2(pageDrawn(app), app.why());
        app.shot(u"guide_page_1"_s);
        QQuickItem *page = pageOnView(app);
        QVERIFY(page);
        const QPointF mid = App::centre(page);
        const QPointF reach(0, page->height() / 3);
        app.swipe(mid + reach, mid - reach);
        JOURNEY_STEP(app, waitFor(u"2 / 3"_s));
        JOURNEY_STEP(app, settle());
        QVERIFY2(pageDrawn(app), app.why());
        app.shot(u"guide_page_2"_s);
        page = pageOnView(app);
        QVERIFY(page);
        QCOMPARE(page->property("zoom").toDouble(), 1.0);
        const double shownWidth = page->childItems().value(0)->property("contentWidth").toDouble();
        doubleTap(app, mid);
        QTRY_COMPARE_WITH_TIMEOUT(page->property("zoom").toDouble(), 2.0, journey::kWaitMs);
        JOURNEY_STEP(app, settle());
        QCOMPARE(page->childItems().value(0)->property("contentWidth").toDouble(), 2 * shownWidth);
        QVERIFY(app.shows(u"2 / 3"_s));
        app.shot(u"guide_zoomed"_s);

        JOURNEY_NO_WARNINGS(app);
    }

    void lightHouse_data() { journey::addSizes(); }
    void lightHouse()
    {
        QFETCH(QString, size);
        App app(u"documents_light"_s, size);
        JOURNEY_STEP(app, openDemo(u"Demo Light"_s));
        JOURNEY_STEP(app, tap(u"menuButton"_s));
        JOURNEY_STEP(app, tap(u"House information"_s));
        JOURNEY_STEP(app, waitFor(u"floatingScreen"_s));
        JOURNEY_STEP(app, waitFor(u"imageRaster"_s));
        JOURNEY_STEP(app, waitNoPopup());
        JOURNEY_STEP(app, settle());
        app.shot(u"house_information"_s);

        // The caretaker's mail link: "&" and "=" in the subject and body escaped.
        QVERIFY2(tapLink(app, u"mailto:caretaker@example.org?subject=Bikes & bins&body=Flat=3B"_s), app.why());
        app.shot(u"house_rules"_s);
        QVERIFY2(opened(app, u"mailto:caretaker@example.org?subject=Bikes%20%26%20bins&body=Flat%3d3B"_s), app.why());
        JOURNEY_NO_WARNINGS(app);
    }
};

QTEST_MAIN(TestJourneyDocuments)
#include "test_journey_documents.moc"
