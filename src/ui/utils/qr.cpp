/*
 * Reads QR codes and turns them into configuration or hub ids. scan() either uses a scanner set
 * for tests or pushes a QML scanner page with a QrScanSession and waits for the session's single
 * done signal. QrFrameReader, attached to a video sink, decodes frames at a limited rate and emits
 * what it reads. The id functions match the text against link prefixes for hosts taken from the
 * host core or the edition settings; hub ids can also come from Wi-Fi join codes.
 */
#include "qr.h"

#include "menu/menu_dialog.h"
#include "model/app_brand.h"
#include "ui/navigator.h"
#include "utils/edition_settings.h"
#include "utils/log.h"
#include "utils/mc.h"
#include "utils/ui_utils.h"

#include <QCoro/QCoroSignal>
#include <QCameraDevice>
#include <QMediaDevices>
#include <QRegularExpression>
#include <QVideoFrame>

#define ZX_USE_UTF8
#include <ZXing/ReadBarcode.h>

namespace {
// When set, scan() returns this scanner's result and shows no page.
QR::Scanner s_scanner;

const QString kScannerPage = QStringLiteral("qrc:/Veltrano/utils/QrScannerPage.qml");
const QStringList kConfigKinds = {QStringLiteral("C-")};
// Hub ids start with "H-" or "R-", the same letters the Wi-Fi pattern accepts.
const QStringList kHubKinds = {QStringLiteral("H-"), QStringLiteral("R-")};
} // namespace

bool QR::isAvailable() { return !QMediaDevices::videoInputs().isEmpty(); }

QCoro::Task<QString> QR::scan(QQuickItem *context)
{
    if (s_scanner) co_return co_await s_scanner();
    const QPointer<Navigator> navigator = UiUtils::rootNavigator(context);
    if (!navigator) {
        Log::warn(QStringLiteral("No navigator to scan a code on"));
        co_return QString();
    }
    // The session reaches the page as its "session" property, and scan() then waits for the text
    // carried by its done signal.
    std::unique_ptr<QrScanSession, DeleteLater> session(new QrScanSession);
    navigator->push(QUrl(kScannerPage), {{QStringLiteral("session"), QVariant::fromValue(session.get())}});
    const QString text = co_await qCoro(session.get(), &QrScanSession::done);
    // The page is still on top when it read a code or its close button was pressed.
    if (navigator && navigator->currentPage() && navigator->currentPage()->objectName() == QLatin1String("qrScannerPage"))
        navigator->pop();
    co_return text;
}

QCoro::Task<QString> QR::scanConfigId(QQuickItem *context)
{
    const QString code = co_await scan(context);
    // A null text means nothing was read, and no lookup follows.
    if (code.isNull()) co_return QString();
    co_return co_await configIdOf(code);
}

QCoro::Task<QString> QR::scanHubId(QQuickItem *context)
{
    const QString code = co_await scan(context);
    if (code.isNull()) co_return QString();
    co_return co_await hubIdOf(code);
}

QCoro::Task<QString> QR::configIdOf(QString code)
{
    // A branded app asks the host core for its single link host, through the cache; otherwise it
    // tries the edition's hosts.
    QStringList hosts;
    if (AppBrand::isBranded())
        hosts.append(co_await MC::callCached(QStringLiteral("brand::qrLinkHost")));
    else
        hosts = EditionSettings::identityHosts();
    co_return idBehindLink(code, hosts, kConfigKinds);
}

QCoro::Task<QString> QR::hubIdOf(QString code)
{
    const QString wifiName = co_await MC::callCached(QStringLiteral("brand::hubWiFiName"));
    // A Wi-Fi join code is tried before any link.
    const QString fromWiFi = hubIdOfWiFiCode(code, wifiName);
    if (!fromWiFi.isNull()) co_return fromWiFi;
    QStringList hosts;
    if (AppBrand::isBranded()) {
        // Its own host first, then the default family's (no co_await inside a braced list: GCC miscompiles it).
        const QString own = co_await MC::callCached(QStringLiteral("brand::qrLinkHost"));
        hosts = QStringList{own, EditionSettings::defaultIdentityHost()};
    } else
        hosts = EditionSettings::identityHosts();
    co_return idBehindLink(code, hosts, kHubKinds);
}

QString QR::idBehindLink(const QString &code, const QStringList &hosts, const QStringList &kinds)
{
    // Hosts are tried in order, and empty ones are skipped. The id keeps its kind, so a prefix
    // followed by "H-1A2B-3C4D-5E6F" gives "H-1A2B-3C4D-5E6F". No match gives a null text.
    for (const QString &host : hosts) {
        if (host.isEmpty()) continue;
        const QString prefix = EditionSettings::identityLinkPrefix(host);
        for (const QString &kind : kinds)
            if (code.startsWith(prefix + kind)) return code.mid(prefix.size());
    }
    return QString();
}

QString QR::hubIdOfWiFiCode(const QString &code, const QString &hubWiFiName)
{
    // A brand without a hub network name adds no alternative: an empty one
    // would take a network named " H-..." for a hub's.
    const QString names = hubWiFiName.isEmpty() ? QStringLiteral("Veltrano")
                                                : QStringLiteral("Veltrano|") + QRegularExpression::escape(hubWiFiName);
    // With hubWiFiName "MyHub", "WIFI:T:WPA;S:MyHub H-1A2B-3C4D-5E6F;P:x;;" yields
    // "H-1A2B-3C4D-5E6F". Group 2 is the id, since group 1 is the network name, which is escaped
    // to match literally.
    const QRegularExpression pattern(QStringLiteral("^WIFI:.*S:(") + names + QStringLiteral(") ([HR](-[0-9A-Z]{4}){3})"));
    const QRegularExpressionMatch match = pattern.match(code);
    return match.hasMatch() ? match.captured(2) : QString();
}

QString QR::configIdOfLink(const QString &url)
{
    static const QString marker = QStringLiteral("/id/C-");
    // The last "/id/C-" counts, and everything after it is kept, so ".../id/C-1234-5678-9ABC"
    // gives "C-1234-5678-9ABC".
    const qsizetype at = url.lastIndexOf(marker);
    if (at < 0) return QString();
    return QStringLiteral("C-") + url.mid(at + marker.size());
}

QString QR::decode(const QImage &image)
{
    if (image.isNull()) return QString();
    // Eight-bit greyscale matches ZXing's luminance format; bytesPerLine is passed as the row
    // stride because QImage rows may be padded.
    const QImage grey = image.convertToFormat(QImage::Format_Grayscale8);
    const ZXing::ImageView view(grey.constBits(), grey.width(), grey.height(), ZXing::ImageFormat::Lum,
                                int(grey.bytesPerLine()));
    ZXing::DecodeHints hints;
    hints.setFormats(ZXing::BarcodeFormat::QRCode);
    // This is a slower search that also tries rotated images.
    hints.setTryHarder(true);
    hints.setTryRotate(true);
    const ZXing::Result result = ZXing::ReadBarcode(view, hints);
    if (!result.isValid()) return QString();
    return QString::fromStdString(result.text());
}

void QR::setScannerForTest(Scanner scanner) { s_scanner = std::move(scanner); }

void QrScanSession::finish(const QString &text)
{
    // Only the first result is emitted, so later frames or a close after a read cannot emit a
    // second done.
    if (m_done) return;
    m_done = true;
    emit done(text);
}

void QrFrameReader::setVideoSink(QVideoSink *sink)
{
    if (sink == m_sink) return;
    // This drops every connection from the old sink to this reader, so the old sink's frames stop
    // arriving.
    if (m_sink) disconnect(m_sink, nullptr, this, nullptr);
    m_sink = sink;
    if (m_sink) connect(m_sink, &QVideoSink::videoFrameChanged, this, &QrFrameReader::frame);
    emit videoSinkChanged();
}

void QrFrameReader::frame(const QVideoFrame &frame)
{
    // The first frame is always decoded; after that, at most one frame is decoded per kIntervalMs,
    // counted from the start of the previous decode.
    if (m_last.isValid() && m_last.elapsed() < kIntervalMs) return;
    m_last.start();
    const QString text = QR::decode(frame.toImage());
    if (!text.isNull()) emit decoded(text);
}
