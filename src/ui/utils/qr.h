#pragma once

#include <QCoro/QCoroTask>
#include <QElapsedTimer>
#include <QImage>
#include <QObject>
#include <QPointer>
#include <QQmlEngine>
#include <QString>
#include <QStringList>
#include <QVideoSink>

#include <functional>

class QQuickItem;
class QVideoFrame;

// QR codes read with the camera, turned into configuration IDs ("C-...") and
// hub IDs ("H-" or "R-" + three groups of four). Identity links carry them:
// "https://" + identity host + "/id/" + ID. A branded edition accepts its own
// host only (asked from the host core); the default edition the hosts of the
// four brand families (EditionSettings).
class QR {
public:
    // The scan itself, replaceable by tests: the code's text, null when cancelled.
    using Scanner = std::function<QCoro::Task<QString>()>;

    // A camera to scan with exists; without one (a desktop) the launcher offers paste instead.
    [[nodiscard]] static bool isAvailable();

    // Opens the camera code reader on the root navigator; the first code read
    // ends it. Null when the user goes back.
    static QCoro::Task<QString> scan(QQuickItem *context = nullptr);
    // A configuration ID from an accepted identity link, else null.
    static QCoro::Task<QString> scanConfigId(QQuickItem *context = nullptr);
    // A hub ID from a hub's Wi-Fi code or an accepted identity link, else null.
    static QCoro::Task<QString> scanHubId(QQuickItem *context = nullptr);

    // What scanConfigId / scanHubId make of a scanned text.
    static QCoro::Task<QString> configIdOf(QString code);
    static QCoro::Task<QString> hubIdOf(QString code);

    // The text behind the identity-link prefix of the first host whose prefix
    // the code starts with, followed by one of `kinds` ("C-"; "H-", "R-").
    // Null when none matches; empty hosts match nothing.
    [[nodiscard]] static QString idBehindLink(const QString &code, const QStringList &hosts, const QStringList &kinds);
    // The hub ID in the network name of a hub's Wi-Fi code ("WIFI:...S:" + "Veltrano"
    // or the brand's hub network name + " " + hub ID), else null.
    [[nodiscard]] static QString hubIdOfWiFiCode(const QString &code, const QString &hubWiFiName);
    // A link handed to the app: "C-" + what follows its last "/id/C-"; null without one.
    [[nodiscard]] static QString configIdOfLink(const QString &url);

    // The text of the QR code in an image; null when there is none.
    [[nodiscard]] static QString decode(const QImage &image);

    static void setScannerForTest(Scanner scanner);
};

// One scan between QR::scan and the scanner page: the page reports the code
// read or the cancel, once.
class QrScanSession : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Made by QR::scan")
public:
    using QObject::QObject;
    Q_INVOKABLE void finish(const QString &text);
    Q_INVOKABLE void cancel() { finish(QString()); }
    [[nodiscard]] bool isDone() const { return m_done; }

Q_SIGNALS:
    void done(const QString &text);

private:
    bool m_done = false;
};

// Reads QR codes from the frames of a video sink (the camera's view), at most
// one frame per interval so that decoding never starves the UI.
class QrFrameReader : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QVideoSink *videoSink READ videoSink WRITE setVideoSink NOTIFY videoSinkChanged)
public:
    static constexpr int kIntervalMs = 200;
    using QObject::QObject;

    [[nodiscard]] QVideoSink *videoSink() const { return m_sink; }
    void setVideoSink(QVideoSink *sink);

Q_SIGNALS:
    void videoSinkChanged();
    void decoded(const QString &text);

private:
    void frame(const QVideoFrame &frame);

    QPointer<QVideoSink> m_sink;
    QElapsedTimer m_last;
};
