// The grid view in a window: tiles placed by their spans, the view as high as
// its tiles, only the tiles in or near view created, scrolling creating and
// dropping them, kept-alive tiles, and relayout on a new column count.
#include "ui/spannable_grid_view.h"

#include <QCoreApplication>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQmlExtensionPlugin>
#include <QQuickItem>
#include <QQuickWindow>
#include <QtTest>

#include <memory>

Q_IMPORT_QML_PLUGIN(VeltranoPlugin)

using namespace Qt::StringLiterals;

class TestSpannableGridView : public QObject {
    Q_OBJECT
    std::unique_ptr<QQmlEngine> engine;
    std::unique_ptr<QQuickWindow> window;

    SpannableGridView *grid() const { return window->findChild<SpannableGridView *>(u"grid"_s); }
    QObject *flick() const { return window->findChild<QObject *>(u"flick"_s); }

    void show(const QString &gridBody, int height = 400)
    {
        QQmlComponent component(engine.get());
        component.setData(QStringLiteral("import QtQuick\nimport QtQuick.Controls\nimport Veltrano\n"
                                         "ApplicationWindow { width: 324; height: %1; visible: true\n"
                                         "  Flickable { objectName: \"flick\"; anchors.fill: parent; "
                                         "contentHeight: grid.height\n"
                                         "    SpannableGridView { id: grid; objectName: \"grid\"; width: parent.width\n"
                                         "      height: implicitHeight; padding: 5; crossAxisSpans: 3\n%2\n"
                                         "      delegate: Rectangle { required property int index; "
                                         "property var modelData; color: \"#4a90d9\"; border.color: \"white\"\n"
                                         "        Text { anchors.centerIn: parent; text: parent.index; color: \"white\" } } } } }")
                              .arg(height)
                              .arg(gridBody)
                              .toUtf8(),
                          QUrl(u"qrc:/test/Grid.qml"_s));
        window.reset(qobject_cast<QQuickWindow *>(component.create()));
        QVERIFY2(window, qPrintable(component.errorString()));
        QVERIFY(QTest::qWaitForWindowExposed(window.get()));
        QTRY_VERIFY(grid()->createdCount() > 0 || grid()->itemCount() == 0);
    }

private slots:
    void init()
    {
        engine = std::make_unique<QQmlEngine>();
        engine->addImportPath(u"qrc:/"_s);
    }
    void cleanup()
    {
        window.reset();
        engine.reset();
    }

    void placesTilesBySpans()
    {
        // Three columns of (324 - 10 - 16) / 3 = 99.33.
        show(u"itemCount: 5; tileSizeBuilder: i => [{crossAxisSpans: 1, mainAxisExtent: 100}, "
             u"{crossAxisSpans: 2, mainAxisExtent: 100}, {crossAxisSpans: 1, mainAxisExtent: 50}, "
             u"{crossAxisSpans: 1, mainAxisExtent: 50}, {crossAxisSpans: 3, mainAxisExtent: 10}][i]"_s);
        SpannableGridView *g = grid();
        QTRY_COMPARE(g->createdCount(), 5);
        const double column = (324 - 10 - 16) / 3.0;
        QCOMPARE(g->itemAt(1)->x(), 5 + column + 8);
        QCOMPARE(g->itemAt(1)->width(), 2 * column + 8);
        QCOMPARE(g->itemAt(3)->y(), 5 + 108.0);
        QCOMPARE(g->itemAt(3)->x(), 5 + column + 8);
        QCOMPARE(g->itemAt(4)->y(), 5 + 166.0);
        QCOMPARE(g->itemAt(4)->width(), 324.0 - 10);
        // Shrink-wrapped: the tiles, the spacing after the last row and the padding.
        QCOMPARE(g->implicitHeight(), 5 + 184.0 + 5);
        window->grabWindow().save(QCoreApplication::applicationDirPath() + u"/spannable_grid.png"_s);
    }

    void spansAndOneHeightWithoutABuilder()
    {
        show(u"model: [\"a\", \"b\", \"c\", \"d\"]; spans: [3, 1, 2]; tileExtent: 60"_s);
        SpannableGridView *g = grid();
        QTRY_COMPARE(g->createdCount(), 4);
        QCOMPARE(g->itemAt(0)->width(), 324.0 - 10);
        QCOMPARE(g->itemAt(2)->x(), g->itemAt(1)->x() + g->itemAt(1)->width() + 8);
        QCOMPARE(g->itemAt(3)->y(), g->itemAt(1)->y() + 68); // the missing span is 1, below tile 1
        QCOMPARE(g->itemAt(3)->property("modelData").toString(), u"d"_s);
        QCOMPARE(g->itemAt(3)->height(), 60.0);
    }

    void createsOnlyTilesInOrNearView()
    {
        // 1000 tiles of 100 in 3 columns: about 34 000 high; the window shows 400.
        show(u"itemCount: 1000; tileExtent: 100; cacheExtent: 100"_s);
        SpannableGridView *g = grid();
        QTRY_VERIFY(g->createdCount() > 0);
        QVERIFY2(g->createdCount() <= 3 * 7, qPrintable(QString::number(g->createdCount())));
        QVERIFY(g->itemAt(0));
        QVERIFY(!g->itemAt(100));
        QCOMPARE(g->implicitHeight(), 10 + std::ceil(1000 / 3.0) * 108);
        // Scrolled to the middle: tiles there exist, the first ones are gone.
        const QRectF middle = g->tileRect(500);
        flick()->setProperty("contentY", middle.y() - 100);
        QTRY_VERIFY(g->itemAt(500));
        QTRY_VERIFY(!g->itemAt(0));
        QVERIFY(g->createdCount() <= 3 * 8);
    }

    // The tiles in view come in the first frame; those only near it a few a
    // frame after (or all at once with -1), until the same set exists.
    void tilesNearTheViewComeAFewAFrame_data()
    {
        QTest::addColumn<int>("ahead");
        QTest::newRow("paced") << 2;
        QTest::newRow("at once") << -1;
    }
    void tilesNearTheViewComeAFewAFrame()
    {
        QFETCH(int, ahead);
        show(u"itemCount: 0; tileExtent: 100; cacheExtent: 400; tilesAheadPerFrame: %1"_s.arg(ahead));
        SpannableGridView *g = grid();
        QList<int> perFrame;
        connect(window.get(), &QQuickWindow::frameSwapped, g, [&] { perFrame << g->createdCount(); });
        g->setItemCount(1000);
        // 400 high in rows of 108: 4 rows of 3 tiles in view, 4 more within 400 below.
        const int inView = 4 * 3;
        const int near = 8 * 3;
        QTRY_COMPARE(g->createdCount(), near);
        QTest::qWait(100);
        QCOMPARE(g->createdCount(), near);
        QVERIFY(!perFrame.isEmpty());
        for (int i = 0; i < inView; ++i) QVERIFY(g->itemAt(i));
        if (ahead < 0) {
            QCOMPARE(perFrame.first(), near);
        } else {
            QCOMPARE(perFrame.first(), inView + ahead);
            for (qsizetype i = 1; i < perFrame.size(); ++i) QVERIFY(perFrame[i] - perFrame[i - 1] <= ahead);
        }
    }

    void keptAliveTilesSurviveScrolling()
    {
        show(u"itemCount: 300; tileExtent: 100; cacheExtent: 0"_s);
        SpannableGridView *g = grid();
        QTRY_VERIFY(g->itemAt(0));
        QQuickItem *first = g->itemAt(0);
        first->setProperty("keepAlive", true); // a dynamic property: as a delegate that declares it
        QPointer<QQuickItem> kept(first);
        flick()->setProperty("contentY", 5000);
        QTRY_VERIFY(!g->itemAt(0));
        QVERIFY(kept); // hidden, not destroyed
        flick()->setProperty("contentY", 0);
        QTRY_COMPARE(g->itemAt(0), kept.data());
    }

    void newColumnCountRelaysOut()
    {
        show(u"itemCount: 6; tileExtent: 50"_s);
        SpannableGridView *g = grid();
        QTRY_COMPARE(g->createdCount(), 6);
        QCOMPARE(g->implicitHeight(), 10 + 2 * 58.0);
        g->setCrossAxisSpans(2);
        QTRY_COMPARE(g->implicitHeight(), 10 + 3 * 58.0);
        QCOMPARE(g->itemAt(2)->x(), 5.0);
        // Fewer items drop the tiles past the end.
        g->setItemCount(2);
        QTRY_COMPARE(g->createdCount(), 2);
        QTRY_COMPARE(g->implicitHeight(), 10 + 58.0);
    }

    void emptyGrid()
    {
        show(u"itemCount: 0"_s);
        QCOMPARE(grid()->createdCount(), 0);
        QCOMPARE(grid()->implicitHeight(), 10.0);
        QVERIFY(grid()->tileRect(0).isEmpty());
    }
};

QTEST_MAIN(TestSpannableGridView)
#include "test_spannable_grid_view.moc"
