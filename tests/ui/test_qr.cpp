// QR codes: identity links per edition (which hosts count, what is taken),
// hub Wi-Fi codes, links handed to the app, decoding images of generated
// codes, and a scan that is cancelled or brings a code of another kind.
#include "fake_host.h"
#include "model/app_brand.h"
#include "utils/edition_settings.h"
#include "utils/mc.h"
#include "utils/qr.h"
#include "wait_task.h"

#include <QImage>
#include <QPainter>
#include <QtTest>

#include <ZXing/BitMatrix.h>
#include <ZXing/MultiFormatWriter.h>

#include <memory>

using namespace Qt::StringLiterals;

namespace {
// A QR code of `text` as a black-on-white image with a quiet zone, optionally turned.
QImage codeImage(const QString &text, int size = 300, int degrees = 0)
{
    // The writer draws a QR code with a quiet zone of 4 modules around it. The image is sized from
    // the matrix it returns, not from `size`, so each bit becomes one pixel, black if set and
    // white if not.
    ZXing::MultiFormatWriter writer(ZXing::BarcodeFormat::QRCode);
    writer.setMargin(4);
    const ZXing::BitMatrix bits = writer.encode(text.toStdWString(), size, size);
    QImage image(bits.width(), bits.height(), QImage::Format_RGB32);
    for (int y = 0; y < bits.height(); ++y)
        for (int x = 0; x < bits.width(); ++x) image.setPixel(x, y, bits.get(x, y) ? qRgb(0, 0, 0) : qRgb(255, 255, 255));
    // With no turn the flat code is returned as is. Otherwise it goes onto a grey canvas 1.5 times
    // its side, e.g. 450×450 for a 300-pixel code. Because a square's diagonal is about 1.41 times
    // its side (about 424 pixels here), the turned corners stay inside the canvas at any angle.
    if (degrees == 0) return image;
    // A photo of it: turned, on a grey ground.
    QImage photo(image.width() * 3 / 2, image.height() * 3 / 2, QImage::Format_RGB32);
    photo.fill(QColor(180, 180, 180));
    QPainter p(&photo);
    // The order matters: first move the origin to the canvas centre, then rotate about it, then
    // draw the code offset by half its size, so it turns about its own centre and stays centred.
    p.translate(photo.width() / 2.0, photo.height() / 2.0);
    p.rotate(degrees);
    p.drawImage(QPointF(-image.width() / 2.0, -image.height() / 2.0), image);
    return photo;
}
} // namespace

// Each test gets a fresh FakeHost in init() that answers the brand queries the QR helpers make.
// Tests can count those calls to see when the host is asked at all.
class TestQr : public QObject {
    Q_OBJECT
    std::unique_ptr<FakeHost> host;

    // Every switch of brand, in rows and in cleanup(), also resets the edition settings, so the
    // two are always changed together.
    void brand(const QString &code)
    {
        AppBrand::setForTest(code, false);
        EditionSettings::resetForTest();
    }

private slots:
    // MC is bound to this test's host channel before any QR call. The link-host reply is the one
    // the DRAVO rows accept as the edition's own. Rows that need another Wi-Fi name override it.
    void init()
    {
        host = std::make_unique<FakeHost>();
        MC::init(host->uiChannel());
        brand(u"VELTRANO"_s);
        host->reply(u"brand::qrLinkHost"_s, u"id.tidemar.eu"_s);
        host->reply(u"brand::hubWiFiName"_s, u"Tidemar"_s);
    }
    // The scanner stub is cleared before the host it may have used is deleted. The brand goes back
    // to the default so the next test starts from it.
    void cleanup()
    {
        QR::setScannerForTest({});
        brand(u"VELTRANO"_s);
        host.reset();
    }

    // The host must match exactly: a longer host that only starts with a known one is refused, and
    // so is plain http. Only C- IDs are taken, and only from a full link, never bare.
    void configIdFromLink_data()
    {
        QTest::addColumn<QString>("brand");
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("id"); // null: refused
        // The default edition takes the four families' hosts.
        QTest::newRow("default host") << u"VELTRANO"_s << u"https://id.veltrano.eu/id/C-1234-5678-ABCD"_s << u"C-1234-5678-ABCD"_s;
        QTest::newRow("quenlor host") << u"VELTRANO"_s << u"https://id.quenlor.eu/id/C-AAAA-BBBB-CCCC"_s << u"C-AAAA-BBBB-CCCC"_s;
        QTest::newRow("dravo host") << u"VELTRANO"_s << u"https://id.tidemar.eu/id/C-1111-2222-3333"_s << u"C-1111-2222-3333"_s;
        QTest::newRow("brisko host") << u"VELTRANO"_s << u"https://id.brisko.eu/id/C-9999-8888-7777"_s << u"C-9999-8888-7777"_s;
        QTest::newRow("another host") << u"VELTRANO"_s << u"https://id.example.com/id/C-1234-5678-ABCD"_s << QString();
        QTest::newRow("host as a prefix of another") << u"VELTRANO"_s << u"https://id.veltrano.eu.evil.com/id/C-1234"_s << QString();
        QTest::newRow("plain http") << u"VELTRANO"_s << u"http://id.veltrano.eu/id/C-1234-5678-ABCD"_s << QString();
        QTest::newRow("hub link") << u"VELTRANO"_s << u"https://id.veltrano.eu/id/H-1234-5678-ABCD"_s << QString();
        QTest::newRow("bare ID") << u"VELTRANO"_s << u"C-1234-5678-ABCD"_s << QString();
        QTest::newRow("garbage") << u"VELTRANO"_s << u"hello"_s << QString();
        QTest::newRow("empty") << u"VELTRANO"_s << u""_s << QString();
        // A branded edition takes its own host only, even one of the four.
        QTest::newRow("branded, own host") << u"DRAVO"_s << u"https://id.tidemar.eu/id/C-1111-2222-3333"_s << u"C-1111-2222-3333"_s;
        QTest::newRow("branded, default host") << u"DRAVO"_s << u"https://id.veltrano.eu/id/C-1234-5678-ABCD"_s << QString();
        QTest::newRow("branded, quenlor host") << u"DRAVO"_s << u"https://id.quenlor.eu/id/C-1234-5678-ABCD"_s << QString();
    }
    // The call count shows which editions ask the host. The default edition never asks, while
    // DRAVO asks exactly once, even for a link it refuses.
    void configIdFromLink()
    {
        QFETCH(QString, brand);
        QFETCH(QString, code);
        QFETCH(QString, id);
        this->brand(brand);
        QCOMPARE(waitTask(QR::configIdOf(code)), id);
        // Only a branded edition asks for its host.
        QCOMPARE(host->count(u"brand::qrLinkHost"_s), AppBrand::isBranded() ? 1 : 0);
    }

    // An empty host reply is paired with a link whose host is also empty. Expecting null shows
    // that an empty answer matches nothing.
    void brandedEditionWithoutAHostTakesNothing()
    {
        brand(u"DRAVO"_s);
        host->reply(u"brand::qrLinkHost"_s, QString());
        QCOMPARE(waitTask(QR::configIdOf(u"https:///id/C-1234-5678-ABCD"_s)), QString());
    }

    // The Wi-Fi name is the host's answer for the brand, and the SSID must be that name or
    // "Veltrano" followed by the ID. An ID is a capital letter and three groups of four upper-case
    // characters, so a three-digit group or lower case is refused. An empty name does not match a
    // blank-prefixed SSID.
    void hubIdFromCode_data()
    {
        QTest::addColumn<QString>("brand");
        QTest::addColumn<QString>("wifiName");
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("id");
        const QString v = u"VELTRANO"_s;
        QTest::newRow("wifi, Veltrano") << v << u"Veltrano"_s << u"WIFI:T:WPA;S:Veltrano H-1234-5678-ABCD;P:secret;;"_s << u"H-1234-5678-ABCD"_s;
        QTest::newRow("wifi, brand's name") << u"DRAVO"_s << u"Tidemar"_s << u"WIFI:S:Tidemar R-AB12-CD34-EF56;T:WPA;;"_s << u"R-AB12-CD34-EF56"_s;
        QTest::newRow("wifi, Veltrano in a branded edition") << u"DRAVO"_s << u"Tidemar"_s << u"WIFI:S:Veltrano H-0000-1111-2222;;"_s << u"H-0000-1111-2222"_s;
        QTest::newRow("wifi, name with pattern characters") << u"BRISKO"_s << u"Hub+ (1)"_s << u"WIFI:S:Hub+ (1) H-1234-5678-ABCD;;"_s << u"H-1234-5678-ABCD"_s;
        QTest::newRow("wifi, pattern characters taken literally") << u"BRISKO"_s << u"Hub+ (1)"_s << u"WIFI:S:Hubb  1 H-1234-5678-ABCD;;"_s << QString();
        QTest::newRow("wifi, lower case ID") << v << u"Veltrano"_s << u"WIFI:S:Veltrano h-1234-5678-abcd;;"_s << QString();
        QTest::newRow("wifi, lower case letters") << v << u"Veltrano"_s << u"WIFI:S:Veltrano H-12ab-5678-ABCD;;"_s << QString();
        QTest::newRow("wifi, other network") << v << u"Veltrano"_s << u"WIFI:S:HomeNet H-1234-5678-ABCD;;"_s << QString();
        QTest::newRow("wifi, short group") << v << u"Veltrano"_s << u"WIFI:S:Veltrano H-1234-567-ABCD;;"_s << QString();
        QTest::newRow("not a wifi code") << v << u"Veltrano"_s << u"S:Veltrano H-1234-5678-ABCD"_s << QString();
        QTest::newRow("no brand name") << v << QString() << u"WIFI:S: H-1234-5678-ABCD;;"_s << QString();
        // Identity links: the default edition's four hosts; a branded edition's own, then the default family's.
        QTest::newRow("link, H") << v << u"Veltrano"_s << u"https://id.brisko.eu/id/H-1234-5678-ABCD"_s << u"H-1234-5678-ABCD"_s;
        QTest::newRow("link, R") << v << u"Veltrano"_s << u"https://id.veltrano.eu/id/R-1234-5678-ABCD"_s << u"R-1234-5678-ABCD"_s;
        QTest::newRow("link, configuration") << v << u"Veltrano"_s << u"https://id.veltrano.eu/id/C-1234-5678-ABCD"_s << QString();
        QTest::newRow("branded link, own host") << u"DRAVO"_s << u"Tidemar"_s << u"https://id.tidemar.eu/id/H-1234-5678-ABCD"_s << u"H-1234-5678-ABCD"_s;
        QTest::newRow("branded link, default host") << u"DRAVO"_s << u"Tidemar"_s << u"https://id.veltrano.eu/id/R-1234-5678-ABCD"_s << u"R-1234-5678-ABCD"_s;
        QTest::newRow("branded link, other family") << u"DRAVO"_s << u"Tidemar"_s << u"https://id.brisko.eu/id/H-1234-5678-ABCD"_s << QString();
        QTest::newRow("garbage") << v << u"Veltrano"_s << u"\x01\x02 nothing"_s << QString();
    }
    // The row's Wi-Fi name replaces the reply set in init() before hubIdOf asks for it.
    void hubIdFromCode()
    {
        QFETCH(QString, brand);
        QFETCH(QString, wifiName);
        QFETCH(QString, code);
        QFETCH(QString, id);
        this->brand(brand);
        host->reply(u"brand::hubWiFiName"_s, wifiName);
        QCOMPARE(waitTask(QR::hubIdOf(code)), id);
    }

    void linksHandedToTheApp_data()
    {
        QTest::addColumn<QString>("url");
        QTest::addColumn<QString>("id");
        QTest::newRow("identity link") << u"https://id.veltrano.eu/id/C-1234-5678-ABCD"_s << u"C-1234-5678-ABCD"_s;
        QTest::newRow("twice: the last counts") << u"https://x/id/C-AAAA/id/C-1234-5678-ABCD"_s << u"C-1234-5678-ABCD"_s;
        QTest::newRow("any host") << u"veltrano://open/id/C-1"_s << u"C-1"_s;
        QTest::newRow("nothing behind") << u"https://id.veltrano.eu/id/C-"_s << u"C-"_s;
        QTest::newRow("hub link") << u"https://id.veltrano.eu/id/H-1234-5678-ABCD"_s << QString();
        QTest::newRow("no link") << u"https://portal.quenlor.eu/app/login"_s << QString();
    }
    // configIdOfLink answers directly, without a task or a host call, so no waitTask is needed.
    void linksHandedToTheApp()
    {
        QFETCH(QString, url);
        QFETCH(QString, id);
        QCOMPARE(QR::configIdOfLink(url), id);
    }

    // Codes drawn by a QR writer are read back; a turned photo too; a picture without one gives null.
    void decodesGeneratedCodes_data()
    {
        QTest::addColumn<QImage>("image");
        QTest::addColumn<QString>("text");
        const QString link = u"https://id.veltrano.eu/id/C-1234-5678-ABCD"_s;
        const QString wifi = u"WIFI:T:WPA;S:Veltrano H-1234-5678-ABCD;P:pässword;;"_s;
        QTest::newRow("identity link") << codeImage(link) << link;
        QTest::newRow("hub wifi code") << codeImage(wifi) << wifi;
        QTest::newRow("garbage text") << codeImage(u"just some words"_s) << u"just some words"_s;
        // Asking the writer for 80 pixels gives a small image, so this row shows decoding does not
        // depend on large pixel counts.
        QTest::newRow("small") << codeImage(link, 80) << link;
        QTest::newRow("turned photo") << codeImage(link, 300, 30) << link;
        QImage blank(200, 200, QImage::Format_RGB32);
        blank.fill(Qt::white);
        QTest::newRow("no code") << blank << QString();
        QImage noise(200, 200, QImage::Format_Grayscale8);
        for (int y = 0; y < 200; ++y)
            for (int x = 0; x < 200; ++x) noise.setPixel(x, y, qRgb((x * 7919 + y * 104729) % 256, 0, 0));
        QTest::newRow("noise") << noise << QString();
        // A null image gives a null string, the same as a picture with no code in it.
        QTest::newRow("null image") << QImage() << QString();
    }
    void decodesGeneratedCodes()
    {
        QFETCH(QImage, image);
        QFETCH(QString, text);
        QCOMPARE(QR::decode(image), text);
    }

    // From the camera's picture to the ID.
    void decodedCodesGiveIds()
    {
        // These run under the default brand set in init(), so the quenlor host is one of the four
        // it takes.
        QCOMPARE(waitTask(QR::configIdOf(QR::decode(codeImage(u"https://id.quenlor.eu/id/C-AAAA-BBBB-CCCC"_s)))),
                 u"C-AAAA-BBBB-CCCC"_s);
        QCOMPARE(waitTask(QR::hubIdOf(QR::decode(codeImage(u"WIFI:S:Veltrano H-1234-5678-ABCD;;"_s)))), u"H-1234-5678-ABCD"_s);
        QCOMPARE(waitTask(QR::configIdOf(QR::decode(codeImage(u"just some words"_s)))), QString());
    }

    void scanning_data()
    {
        QTest::addColumn<QString>("scanned");
        QTest::addColumn<QString>("configId");
        QTest::addColumn<QString>("hubId");
        QTest::newRow("cancelled") << QString() << QString() << QString();
        QTest::newRow("configuration link") << u"https://id.veltrano.eu/id/C-1234-5678-ABCD"_s << u"C-1234-5678-ABCD"_s << QString();
        QTest::newRow("hub code") << u"WIFI:S:Veltrano H-1234-5678-ABCD;;"_s << QString() << u"H-1234-5678-ABCD"_s;
        QTest::newRow("another kind of code") << u"https://example.com"_s << QString() << QString();
    }
    void scanning()
    {
        QFETCH(QString, scanned);
        QFETCH(QString, configId);
        QFETCH(QString, hubId);
        int scans = 0;
        // The stub captures `scanned` by value and the counter by reference. A null `scanned`
        // stands for a cancelled scan.
        QR::setScannerForTest([&scans, scanned]() -> QCoro::Task<QString> {
            ++scans;
            co_return scanned;
        });
        QCOMPARE(waitTask(QR::scanConfigId()), configId);
        QCOMPARE(waitTask(QR::scanHubId()), hubId);
        // Each of the two scan calls runs the scanner exactly once, whether or not it gives an ID.
        QCOMPARE(scans, 2);
        // A cancelled scan asks the host nothing.
        if (scanned.isNull()) QVERIFY(host->calls().isEmpty());
    }
};

QTEST_MAIN(TestQr)
#include "test_qr.moc"
