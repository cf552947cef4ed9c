// The SVG picture item: assets, files and texts; tinted or in the drawing's
// own colours; at the item's size in device pixels; one parse per source and
// one render per source, tint and size however many items show it; texts that
// are not drawings.
#include "fake_host.h"
#include "ui/svg_cache.h"
#include "ui/svg_picture.h"
#include "utils/mc.h"

#include <QCoreApplication>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQmlExtensionPlugin>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

Q_IMPORT_QML_PLUGIN(VeltranoPlugin)

using namespace Qt::StringLiterals;

namespace {

// Left half opaque red, right half blue at half opacity, a transparent gap
// between them. 20 by 10 units, so any box keeps the 2:1 proportion.
const QString kTwoColours = QString::fromUtf8(
    "<svg xmlns='http://www.w3.org/2000/svg' viewBox='0 0 20 10' width='20' height='10'>"
    "<rect x='0' y='0' width='8' height='10' fill='#ff0000'/>"
    "<rect x='12' y='0' width='8' height='10' fill='#0000ff' fill-opacity='0.5'/>"
    "</svg>");

const QString kCircle = QString::fromUtf8("<svg xmlns='http://www.w3.org/2000/svg' viewBox='0 0 24 24' width='24' "
                                          "height='24'><circle cx='12' cy='12' r='10' fill='#2e7d32'/></svg>");

QString screenshotPath(const QString &name) { return QCoreApplication::applicationDirPath() + u'/' + name; }

// Every picture in the item tree (a Repeater's items are not object children).
void collect(QQuickItem *item, QList<SvgPicture *> &out)
{
    if (auto *p = qobject_cast<SvgPicture *>(item)) out << p;
    for (auto *child : item->childItems()) collect(child, out);
}

} // namespace

class TestSvgPicture : public QObject {
    Q_OBJECT
    std::unique_ptr<FakeHost> host;
    std::unique_ptr<QQmlEngine> engine;

    // A shown window holding `items` (QML), drawn at least once.
    std::unique_ptr<QQuickWindow> makeWindow(const QString &items, int width = 200, int height = 100)
    {
        QQmlComponent component(engine.get());
        component.setData(("import QtQuick\nimport Veltrano\nWindow { color: \"white\"; width: " +
                           QString::number(width) + "; height: " + QString::number(height) + "\n" + items + "\n}")
                              .toUtf8(),
                          QUrl(u"qrc:/test/Window.qml"_s));
        std::unique_ptr<QQuickWindow> window(qobject_cast<QQuickWindow *>(component.create()));
        if (!window) qWarning() << component.errors();
        if (window) {
            window->show();
            (void)QTest::qWaitForWindowExposed(window.get());
        }
        return window;
    }

    static SvgPicture *picture(QQuickWindow *window, const QString &name)
    {
        return window->findChild<SvgPicture *>(name);
    }

private slots:
    void init()
    {
        host = std::make_unique<FakeHost>();
        MC::init(host->uiChannel());
        engine = std::make_unique<QQmlEngine>();
        SvgCache::clear();
    }
    void cleanup()
    {
        engine.reset();
        host.reset();
    }

    void rendersAtTheItemSizeInDevicePixels()
    {
        auto window = makeWindow(u"SvgPicture { objectName: \"p\"; width: 80; height: 40; svgText: \"%1\" }"_s.arg(kTwoColours));
        QVERIFY(window);
        auto *p = picture(window.get(), u"p"_s);
        QVERIFY(p);
        QVERIFY(p->ready());
        QCOMPARE(p->implicitWidth(), 20.0);
        QCOMPARE(p->implicitHeight(), 10.0);
        const qreal ratio = window->effectiveDevicePixelRatio();
        QCOMPARE(ratio, 2.0); // this program runs at a scale factor of 2 (see main)
        QTRY_COMPARE(p->image().size(), QSize(160, 80));
        // Resizing renders again at the new size.
        p->setSize(QSizeF(40, 20));
        QTRY_COMPARE(p->image().size(), QSize(80, 40));
    }

    void tintPaintsEverythingInOneColourKeepingAlpha()
    {
        const SvgSource source = SvgSource::fromText(kTwoColours);
        const QImage own = SvgCache::image(source, QColor(), QSize(200, 100));
        const QImage green = SvgCache::image(source, QColor(0, 200, 0), QSize(200, 100));
        QCOMPARE(own.size(), QSize(200, 100));
        // The drawing's own colours: red, half-transparent blue, and the gap.
        QCOMPARE(own.pixelColor(40, 50), QColor(255, 0, 0));
        const QColor halfBlue = own.pixelColor(160, 50);
        QCOMPARE(halfBlue.blue(), 255);
        QVERIFY(qAbs(halfBlue.alpha() - 128) <= 2);
        QCOMPARE(own.pixelColor(100, 50).alpha(), 0);
        // Tinted: both shapes green, each keeping its own alpha; the gap stays empty.
        QCOMPARE(green.pixelColor(40, 50), QColor(0, 200, 0));
        const QColor halfGreen = green.pixelColor(160, 50);
        QCOMPARE(halfGreen.alpha(), halfBlue.alpha());
        // (Colours at half alpha are stored premultiplied: allow the rounding.)
        QCOMPARE(halfGreen.red(), 0);
        QVERIFY(qAbs(halfGreen.green() - 200) <= 2);
        QCOMPARE(halfGreen.blue(), 0);
        QCOMPARE(green.pixelColor(100, 50).alpha(), 0);
        // A tint with its own alpha lightens the whole picture.
        const QImage faint = SvgCache::image(source, QColor(0, 0, 0, 100), QSize(200, 100));
        QVERIFY(qAbs(faint.pixelColor(40, 50).alpha() - 100) <= 1);
        QCOMPARE(SvgCache::parseCount(), 1);
        QCOMPARE(SvgCache::renderCount(), 3);
    }

    void keepsTheDrawingsProportionsCentred()
    {
        // A 2:1 drawing in a square box: a band in the middle, empty above and below.
        const QImage image = SvgCache::image(SvgSource::fromText(kTwoColours), QColor(), QSize(100, 100));
        QCOMPARE(image.pixelColor(10, 10).alpha(), 0);
        QCOMPARE(image.pixelColor(10, 50), QColor(255, 0, 0));
        QCOMPARE(image.pixelColor(10, 90).alpha(), 0);
    }

    void tintFollowsTheProperty()
    {
        auto window = makeWindow(
            u"SvgPicture { objectName: \"p\"; width: 48; height: 48; source: \"qrc:/assets/veltrano-logo-vertical.svg\" }"_s);
        QVERIFY(window);
        auto *p = picture(window.get(), u"p"_s);
        QVERIFY(p->ready());
        QTRY_VERIFY(!p->image().isNull());
        const QImage own = p->image();
        p->setTint(QColor(Qt::magenta));
        QTRY_VERIFY(p->image().cacheKey() != own.cacheKey());
        // Every painted pixel is magenta now.
        const QImage tinted = p->image().convertToFormat(QImage::Format_ARGB32);
        int painted = 0;
        for (int y = 0; y < tinted.height(); ++y)
            for (int x = 0; x < tinted.width(); ++x) {
                const QColor c = tinted.pixelColor(x, y);
                if (c.alpha() < 255) continue;
                ++painted;
                QCOMPARE(c, QColor(Qt::magenta));
            }
        QVERIFY(painted > 0);
        // Unsetting the tint brings back the drawing's colours from the cache.
        const int renders = SvgCache::renderCount();
        p->resetTint();
        QTRY_COMPARE(p->image().cacheKey(), own.cacheKey());
        QCOMPARE(SvgCache::renderCount(), renders);
    }

    void readsFiles()
    {
        QTemporaryDir dir;
        QFile file(dir.filePath(u"circle.svg"_s));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(kCircle.toUtf8());
        file.close();
        auto window = makeWindow(u"SvgPicture { objectName: \"p\"; width: 24; height: 24 }"_s);
        auto *p = picture(window.get(), u"p"_s);
        p->setSource(QUrl::fromLocalFile(file.fileName()));
        QVERIFY(p->ready());
        QTRY_VERIFY(!p->image().isNull());
        const QImage image = p->image();
        QCOMPARE(image.pixelColor(image.width() / 2, image.height() / 2), QColor(0x2e, 0x7d, 0x32));
        QCOMPARE(image.pixelColor(0, 0).alpha(), 0);

        // A missing file draws nothing and says so once.
        p->setSource(QUrl::fromLocalFile(dir.filePath(u"missing.svg"_s)));
        QVERIFY(!p->ready());
        QTRY_VERIFY(p->image().isNull());
        QVERIFY(host->waitForLog(u"warn"_s, u"missing.svg"_s));
    }

    void twoHundredEqualIconsParseAndRenderOnce()
    {
        const QString grid =
            u"Grid { columns: 20; Repeater { model: 200; SvgPicture { width: 10; height: 10; tint: \"#1565c0\";"
            u" source: \"qrc:/assets/veltrano-logo-vertical.svg\" } } }\n"
            u"SvgPicture { objectName: \"other\"; x: 150; y: 80; width: 20; height: 20; svgText: \"%1\" }"_s.arg(kCircle);
        auto window = makeWindow(grid);
        QVERIFY(window);
        QList<SvgPicture *> items;
        collect(window->contentItem(), items);
        QCOMPARE(items.size(), 201);
        QTRY_VERIFY(std::all_of(items.begin(), items.end(), [](SvgPicture *p) { return !p->image().isNull(); }));
        // One source for the 200 and one for the circle; one image per source, tint and size.
        QCOMPARE(SvgCache::parseCount(), 2);
        QCOMPARE(SvgCache::renderCount(), 2);
        // Equal icons share their pixels.
        QCOMPARE(items.at(0)->image().cacheKey(), items.at(199)->image().cacheKey());
        const QImage shot = window->grabWindow();
        QVERIFY(shot.save(screenshotPath(u"svg_picture_200_icons.png"_s)));
        // The first icon is painted in the tint, and the circle is green.
        const qreal r = window->effectiveDevicePixelRatio();
        const QImage icon = items.at(0)->image().convertToFormat(QImage::Format_ARGB32);
        int painted = 0;
        for (int y = 0; y < icon.height(); ++y)
            for (int x = 0; x < icon.width(); ++x) {
                const QColor c = icon.pixelColor(x, y);
                if (c.alpha() < 128) continue;
                ++painted;
                QVERIFY(qAbs(c.red() - 0x15) <= 3 && qAbs(c.green() - 0x65) <= 3 && qAbs(c.blue() - 0xc0) <= 3);
            }
        QVERIFY(painted > 0);
        QCOMPARE(shot.pixelColor(int(160 * r), int(90 * r)), QColor(0x2e, 0x7d, 0x32));
    }

    void notADrawingShowsNothingAndWarnsOnce_data()
    {
        QTest::addColumn<QString>("text");
        QTest::newRow("plain text") << u"Not found"_s;
        QTest::newRow("other document") << u"<html><body/></html>"_s;
        QTest::newRow("unclosed element") << u"<svg xmlns=\"http://www.w3.org/2000/svg\"><rect></svg>"_s;
        QTest::newRow("cut off") << kCircle.left(60);
        QTest::newRow("only a declaration") << u"<?xml version=\"1.0\"?>"_s;
        QTest::newRow("JSON error") << uR"({"error":"no such resource"})"_s;
    }
    void notADrawingShowsNothingAndWarnsOnce()
    {
        QFETCH(QString, text);
        auto window = makeWindow(u"SvgPicture { objectName: \"a\"; width: 24; height: 24 }\n"
                                 u"SvgPicture { objectName: \"b\"; width: 48; height: 48 }"_s);
        auto *a = picture(window.get(), u"a"_s);
        auto *b = picture(window.get(), u"b"_s);
        a->setSvgText(text);
        b->setSvgText(text);
        b->setTint(QColor(Qt::red));
        QVERIFY(host->waitForLog(u"warn"_s, u"Bad SVG picture"_s));
        QTest::qWait(50);
        QCOMPARE(host->logs(u"warn"_s).size(), 1);
        // The warning names the text's size, never its content.
        QVERIFY(!host->logs(u"warn"_s).constFirst().contains(text));
        for (auto *p : {a, b}) {
            QVERIFY(!p->ready());
            QVERIFY(p->image().isNull());
            QCOMPARE(p->implicitWidth(), 0.0);
        }
        QCOMPARE(SvgCache::parseCount(), 1);
        // A good drawing in the same item afterwards shows.
        a->setSvgText(kCircle);
        QVERIFY(a->ready());
        QTRY_VERIFY(!a->image().isNull());
    }

    void emptyOrZeroSizedPicturesDrawNothing()
    {
        auto window = makeWindow(u"SvgPicture { objectName: \"p\"; width: 0; height: 24 }"_s);
        auto *p = picture(window.get(), u"p"_s);
        p->setSvgText(kCircle);
        QVERIFY(p->ready());
        QTest::qWait(50);
        QVERIFY(p->image().isNull());
        QCOMPARE(SvgCache::renderCount(), 0);
        // Neither a source nor a text: nothing at all, no warning.
        p->setSvgText(QString());
        p->setWidth(24);
        QVERIFY(!p->ready());
        QTest::qWait(50);
        QVERIFY(p->image().isNull());
        QVERIFY(host->logs(u"warn"_s).isEmpty());
    }

    void theImageCacheIsBounded()
    {
        // Each 1000 x 1000 image takes 4 MB: far more of them than the bound allows.
        const SvgSource source = SvgSource::fromText(kCircle);
        const int count = int(SvgCache::kMaxImageBytes / (1000 * 1000 * 4)) + 8;
        for (int i = 0; i < count; ++i) (void)SvgCache::image(source, QColor(i, 0, 0), QSize(1000, 1000));
        QCOMPARE(SvgCache::renderCount(), count);
        // The first ones were dropped (rendered anew), the last one is still kept.
        (void)SvgCache::image(source, QColor(count - 1, 0, 0), QSize(1000, 1000));
        QCOMPARE(SvgCache::renderCount(), count);
        (void)SvgCache::image(source, QColor(0, 0, 0), QSize(1000, 1000));
        QCOMPARE(SvgCache::renderCount(), count + 1);
        QCOMPARE(SvgCache::parseCount(), 1);
    }
};

int main(int argc, char *argv[])
{
    // Device pixels differ from logical ones, so the size rule shows.
    qputenv("QT_SCALE_FACTOR", "2");
    QGuiApplication app(argc, argv);
    TestSvgPicture test;
    return QTest::qExec(&test, argc, argv);
}
#include "test_svg_picture.moc"
