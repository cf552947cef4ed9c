// The drawings compiled into the app: every SVG loads in Qt's renderer without
// a warning and draws something, the pictures the app names by path exist, the
// weather pictures come in pairs, and tintable icons stay in one colour.
#include <QDirIterator>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QRegularExpression>
#include <QSet>
#include <QSvgRenderer>
#include <QtTest>

using namespace Qt::StringLiterals;

namespace {

QStringList svgAssets(const QString &under = u":/assets"_s)
{
    QStringList paths;
    QDirIterator it(under, {u"*.svg"_s}, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext())
        paths << it.next();
    paths.sort();
    return paths;
}

// Qt's SVG renderer reports what it cannot draw as warnings and goes on;
// collect them so a drawing that only half renders fails here.
QStringList g_warnings;
QtMessageHandler g_previous = nullptr;

void collectWarnings(QtMsgType type, const QMessageLogContext &context, const QString &message)
{
    if (type == QtWarningMsg || type == QtCriticalMsg)
        g_warnings << message;
    if (g_previous)
        g_previous(type, context, message);
}

} // namespace

class TestAssets : public QObject {
    Q_OBJECT

private slots:
    void init()
    {
        g_warnings.clear();
        g_previous = qInstallMessageHandler(collectWarnings);
    }
    void cleanup() { qInstallMessageHandler(g_previous); }

    void everySvgLoadsAndDraws_data()
    {
        QTest::addColumn<QString>("path");
        const QStringList paths = svgAssets();
        // The glob that compiles the drawings in must have found the whole set.
        QVERIFY2(paths.size() > 80, qPrintable(u"only %1 drawings compiled in"_s.arg(paths.size())));
        for (const QString &path : paths)
            QTest::newRow(qPrintable(path.mid(u":/assets/"_s.size()))) << path;
    }
    void everySvgLoadsAndDraws()
    {
        QFETCH(QString, path);
        QSvgRenderer renderer(path);
        QVERIFY(renderer.isValid());
        QVERIFY(!renderer.viewBoxF().isEmpty());

        QImage image(128, 128, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        {
            QPainter painter(&image);
            renderer.render(&painter);
        }
        QVERIFY2(g_warnings.isEmpty(), qPrintable(g_warnings.join(u"; "_s)));

        // Something is drawn, and not just a box over the whole canvas (even
        // the badge logos leave their rounded corners free).
        int painted = 0;
        for (int y = 0; y < image.height(); ++y) {
            const auto *line = reinterpret_cast<const QRgb *>(image.constScanLine(y));
            for (int x = 0; x < image.width(); ++x)
                painted += qAlpha(line[x]) > 0 ? 1 : 0;
        }
        QVERIFY2(painted > 0, "nothing drawn");
        QVERIFY2(painted < image.width() * image.height(), "the whole canvas is covered");
    }

    void picturesNamedByTheAppExist_data()
    {
        QTest::addColumn<QString>("path");
        const QStringList named = {
            // launcher logos, by brand edition and language
            u"veltrano-logo-vertical.svg"_s,
            u"brand_launcher_logo_brisko.svg"_s,
            u"brand_launcher_logo_ketla.svg"_s,
            u"brand_launcher_logo_quenlor_en.svg"_s,
            u"brand_launcher_logo_quenlor_de.svg"_s,
            u"brand_launcher_logo_dravo.svg"_s,
            u"brand_launcher_logo_korvfan.svg"_s,
            // customer logos of the side menu
            u"prv.svg"_s,
            u"brand_tidemar.svg"_s,
            u"veltrano-house-white.svg"_s,
            u"brand_ketla.svg"_s,
            u"brand_korvfan.svg"_s,
            // built-in icons and the missing-weather picture
            u"internal/timelapse.svg"_s,
            u"internal/playlist_edit.svg"_s,
            u"weather/weather_na.svg"_s,
        };
        for (const QString &path : named)
            QTest::newRow(qPrintable(path)) << path;
    }
    void picturesNamedByTheAppExist()
    {
        QFETCH(QString, path);
        QVERIFY(QFile::exists(u":/assets/"_s + path));
    }

    void weatherComesForDayAndNight()
    {
        QSet<QString> names;
        for (const QString &path : svgAssets(u":/assets/weather"_s))
            names << QFileInfo(path).completeBaseName();
        QVERIFY(names.remove(u"weather_na"_s));
        QVERIFY(!names.isEmpty());
        for (const QString &name : std::as_const(names)) {
            const bool day = name.endsWith(u"_day"_s);
            QVERIFY2(day || name.endsWith(u"_night"_s), qPrintable(name + u" is neither _day nor _night"_s));
            const QString stem = name.left(name.lastIndexOf(u'_'));
            const QString twin = stem + (day ? u"_night"_s : u"_day"_s);
            QVERIFY2(names.contains(twin), qPrintable(name + u" has no "_s + twin));
        }
    }

    // Icons are tinted by the app, so they are drawn in black only.
    void iconsAreSingleColour_data()
    {
        QTest::addColumn<QString>("path");
        QStringList paths = svgAssets(u":/assets/icons"_s) + svgAssets(u":/assets/internal"_s);
        QVERIFY(!paths.isEmpty());
        for (const QString &path : std::as_const(paths))
            QTest::newRow(qPrintable(path.mid(u":/assets/"_s.size()))) << path;
    }
    void iconsAreSingleColour()
    {
        QFETCH(QString, path);
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QString text = QString::fromUtf8(file.readAll());
        static const QRegularExpression colour(u"(fill|stroke)=\"([^\"]*)\""_s);
        for (auto it = colour.globalMatch(text); it.hasNext();) {
            const QString value = it.next().captured(2);
            QVERIFY2(value == u"none"_s || value.compare(u"#000000"_s, Qt::CaseInsensitive) == 0,
                     qPrintable(u"colour "_s + value));
        }
    }
};

QTEST_MAIN(TestAssets)
#include "test_assets.moc"
